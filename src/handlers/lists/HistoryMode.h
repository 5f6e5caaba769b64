#pragma once

#include "form/Form1.h"

namespace minamori {

void onCheck1Click(Form1& form);    // switch history mode on or off
void onList1Click(Form1& form);     // pick a pair
void onList1DblClick(Form1& form);  // delete a pair

// The history part of the add button: appends Text4 ":" Text3 to List1 and rebuilds Text2
// from List1. Saving and reloading list 00 is the button's common part (onCommand3Click).
void addHistoryPair(Form1& form);

}  // namespace minamori
