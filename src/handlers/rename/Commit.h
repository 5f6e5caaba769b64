#pragma once

#include "form/Form1.h"

namespace minamori {

void onCommand2Click(Form1& form);  // commit the provisional names to disk

}  // namespace minamori
