#pragma once

#include "app/Form1.h"

namespace minamori {

// Looks for another index of NewNames (0..n) holding NewNames(CheckIndex); sets CollidingName
// and CollisionFound := 1 when there is one.
void FindCollision(Form1& form);

// Gives NewNames(CheckIndex) a counter in parentheses before its extension, or counts up the
// one it has. Every call changes the name.
void NumberCollision(Form1& form);

}  // namespace minamori
