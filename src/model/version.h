#pragma once
// Program name and version, as shown in the caption and written into file headers.
#define HW_PROGRAM_NAME "Hidewright CAD"
#define HW_VERSION "3.0.2"
