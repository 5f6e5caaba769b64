#pragma once

#include "form/Form1.h"

namespace minamori {

void onCommand5Click(Form1& form);  // ←: previous list
void onCommand6Click(Form1& form);  // →: next list
void onCommand3Click(Form1& form);  // save the list (in history mode: add a pair first)

}  // namespace minamori
