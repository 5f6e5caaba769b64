#pragma once

#include "app/Form1.h"

namespace minamori {

void onDrive1Change(Form1& form);     // the drive handler
void onDir1Change(Form1& form);       // the folder handler
void onFile1PathChange(Form1& form);  // runs the drive handler

}  // namespace minamori
