#pragma once

namespace engine {

class Application;
class TypeRegistry;

// Makes the user-interface components known to content by their class names:
// Canvas, RectNode, Button, Image, Slider, ScrollView, Text, WorldText, GridLayout, RowLayout.
void RegisterUiComponents(TypeRegistry& types);
// Gives every scene loaded from now on its user-interface system (layouts, clicks).
void InstallUiSystem(Application& app);

}  // namespace engine
