#pragma once

#include "app/Form1.h"
#include "rename/NameCounts.h"

namespace minamori {

// Looks for another index of NewNames (0..n) holding NewNames(CheckIndex); sets CollidingName
// and CollisionFound := 1 when there is one.
void FindCollision(Form1& form);

// The same answer from the counts of a provisional renaming run, which hold NewNames(0..n)
// as they stand: another index holds the name exactly when the name is held twice or more.
void FindCollision(Form1& form, const NameCounts& counts);

// Gives NewNames(CheckIndex) a counter in parentheses before its extension, or counts up the
// one it has (see numberedName). Every call changes the name.
void NumberCollision(Form1& form);

}  // namespace minamori
