// The command shell (Alt-F1) and the editor (Alt-F10). Both run as children
// of the command interpreter while the viewer waits; the terminal is given to
// them and drawn again whole when they end. After the editor the schedule
// file is always read again.
#pragma once

#include <string>

#include "viewer/state.h"

namespace viewer {

// The shell's prompt in the interpreter's notation: "$_" a new line, "$p"
// the current directory, "$g" the ">" sign. The four "▀" stand under EXIT.
inline const std::string promptText = "Type EXIT to return to TORV$_     \xDF\xDF\xDF\xDF$_$p$g";
inline const std::string editingMessage = "Editing ";

// The same prompt for bash and POSIX shells (PS1, UTF-8): the notation's
// codes become a line end, "${PWD}" and ">".
std::string promptForPosixShells(const std::string& prompt);

// The PROMPT_COMMAND entry of the interactive shell's environment: it sets
// PS1 to that prompt before each prompt of bash, whose own startup files may
// have set another; ownCommand (the viewer's PROMPT_COMMAND, or null) runs after.
std::string bashPromptCommand(const char* ownCommand);

// A file name as one word for a POSIX shell: as it stands when it holds only
// characters that the shell takes literally, else in single quotes; a name
// that begins with "-" gets "./" before it, so that no program takes it for
// an option.
std::string quotedForShell(const std::string& name);

// The schedule file that editorCommand names (the one last chosen, which may
// differ from logFileName after a failed open).
std::string editorFileName(const ViewerState& v);

// The command line run for the editor: editorCommand with that file name
// quoted for the shell (and found as the viewer finds it), in UTF-8.
std::string editorRunCommand(const ViewerState& v);

// Alt-F1: sets the prompt, runs the interpreter for interactive use and
// draws the frame again; the view is then to come back.
Change runShell(ViewerState& v);

// Alt-F10: shows "Editing " + the file name, runs the editor command and
// draws the frame again; the schedule file is then to be read again, in the
// schedule view.
Change runEditor(ViewerState& v);

} // namespace viewer
