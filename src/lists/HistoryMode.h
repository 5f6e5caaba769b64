#pragma once

#include "app/Form1.h"

namespace minamori {

void onCheck1Click(Form1& form);    // switch history mode on or off
void onList1Click(Form1& form);     // pick a pair
void onList1DblClick(Form1& form);  // delete a pair

}  // namespace minamori
