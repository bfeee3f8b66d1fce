#include <cstdio>

int main() {
  std::puts("zurlings");
  return 0;
}
