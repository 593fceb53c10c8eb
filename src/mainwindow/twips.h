#pragma once
// The twips helpers moved to support/, where the help and splash windows reach them too.

#include "support/twips.h"
