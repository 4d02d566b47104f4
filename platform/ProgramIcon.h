// The program's own icon, compiled into it: a 32 by 32 picture in XPM form,
// the lines the GUI toolkit's icon class reads. The main window and the
// program's dialogs show it in their title bars.
#pragma once

namespace platform {

const char* const* ProgramIconXpm();

}  // namespace platform
