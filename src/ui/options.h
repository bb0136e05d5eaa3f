#pragma once
// THW_Options lives with the model; this name is kept for code written against it.
#include "model/options.h"
