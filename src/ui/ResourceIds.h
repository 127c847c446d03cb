#pragma once

/* Resource identifiers, shared by the resource script and the code. */
#define KESTRUNE_APP_ICON 1
#define KESTRUNE_FOLDER_ICON 2
