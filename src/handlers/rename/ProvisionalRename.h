#pragma once

#include "form/Form1.h"

namespace minamori {

void onCommand1Click(Form1& form);  // provisional renaming

}  // namespace minamori
