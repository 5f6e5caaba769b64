#pragma once

#include "form/Form1.h"

namespace minamori {

// Connects every control's notification of the form to the handler that runs on it.
void connectHandlers(Form1& form);

}  // namespace minamori
