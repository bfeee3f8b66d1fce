#pragma once

class btCollisionDispatcher;

namespace engine {

// Has the dispatcher find the contacts of a sphere or a capsule with a box in closed form
// (a sphere being a capsule of no length), instead of Bullet's general convex search.
// Contacts keep Bullet's conventions: one closest point per step, added to the pair's
// persistent manifold while the gap is within its breaking threshold; the normal points
// from the second body to the first, the point lies on the second body, and the distance
// is negative while they overlap. Where the closest points are not unique (a capsule lying
// along a face) the point is the middle of the stretch that touches.
// The dispatcher keeps a pointer to routines that live as long as the program.
void UseCapsuleBoxContacts(btCollisionDispatcher& dispatcher);

}  // namespace engine
