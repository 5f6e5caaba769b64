#pragma once

#include "form/Form1.h"
#include "rules/NameCounts.h"

namespace minamori {

// Looks for another index of NewNames (0..n) holding NewNames(CheckIndex); sets CollidingName
// and CollisionFound := 1 when there is one.
void FindCollision(Form1& form);

// The same answer from counts that hold the names of every index of NewNames (0..n) except
// CheckIndex, as they stand: another index holds the name exactly when it is counted.
void FindCollision(Form1& form, const NameCounts& others);

// Gives NewNames(CheckIndex) a counter in parentheses before its extension, or counts up the
// one it has (see numberedName). Every call changes the name.
void NumberCollision(Form1& form);

}  // namespace minamori
