// Typing EXIT, as the prompt says, ends the shell: bash takes the command from
// an exported function in its environment; POSIX shells (dash and others)
// from the startup file that ENV names, which lives only while the shell
// runs. Lower-case exit works in every shell anyway.
#include "viewer/shell.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "common/cp437.h"
#include "common/files.h"
#include "viewer/children.h"
#include "viewer/configuration.h"
#include "viewer/errors.h"
#include "viewer/screen.h"
#include "viewer/searchtime.h"

namespace viewer {

namespace {

constexpr const char* exitFunction = "() { exit \"$@\"; }";
constexpr const char* bashExitVariable = "BASH_FUNC_EXIT%%";
constexpr int commandNotFoundStatus = 127;
constexpr int commandNotRunStatus = 126;

bool isLiteralForShell(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == '/' || c == '+' || c == ',' || c == ':' || c == '@' ||
           c == '%';
}

// The startup file of a POSIX shell started for interactive use; removed when
// the shell has ended. A user's own ENV file is read first.
struct ShellStartupFile {
    std::string path;
    ShellStartupFile() {
        const char* folder = std::getenv("TMPDIR");
        std::string pattern =
            std::string(folder && *folder ? folder : "/tmp") + "/torv-shell-XXXXXX";
        int fd = ::mkstemp(pattern.data());
        if (fd < 0) return;
        std::string text;
        if (const char* own = std::getenv("ENV"); own && *own)
            text += "[ -r " + quotedForShell(own) + " ] && . " + quotedForShell(own) + "\n";
        text += std::string("EXIT") + exitFunction + "\n";
        bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        if (written) {
            path = pattern;
        } else {
            ::unlink(pattern.c_str());
        }
    }
    ~ShellStartupFile() {
        if (!path.empty()) ::unlink(path.c_str());
    }
    ShellStartupFile(const ShellStartupFile&) = delete;
    ShellStartupFile& operator=(const ShellStartupFile&) = delete;
};

// PROMPT in the interpreter's notation and PS1 for bash and POSIX shells, in
// the viewer's own environment, which every later child inherits.
bool setPrompt() {
    return ::setenv("PROMPT", common::cp437ToUtf8(promptText).c_str(), 1) == 0 &&
           ::setenv("PS1", promptForPosixShells(promptText).c_str(), 1) == 0;
}

// Hands the terminal to the child and takes it back; 0 or the failure code
// when the child could not be started. exitStatus gets the child's.
int runOnTerminal(ViewerState& v, const ChildProgram& child, int* exitStatus = nullptr) {
    console::leaveScreen(v.console);
    int failure = runAndWait(child, exitStatus);
    console::enterScreen(v.console);
    return failure;
}

// A POSIX shell's -c ends with 127 when it found no command to run and 126
// when it found one it could not run: the editor was not started.
bool editorNotStarted(int exitStatus) {
    return exitStatus == commandNotFoundStatus || exitStatus == commandNotRunStatus;
}

} // namespace

std::string promptForPosixShells(const std::string& prompt) {
    std::string shown;
    for (std::size_t i = 0; i < prompt.size(); ++i) {
        char code = i + 1 < prompt.size() && prompt[i] == '$' ? prompt[i + 1] : '\0';
        if (code == '_') {
            shown += "\n";
        } else if (code == 'p' || code == 'P') {
            shown += "${PWD}";
        } else if (code == 'g' || code == 'G') {
            shown += ">";
        } else {
            shown += common::cp437ToUtf8(prompt.substr(i, 1));
            continue;
        }
        ++i;
    }
    return shown;
}

std::string bashPromptCommand(const char* ownCommand) {
    // Interactive bash reads a system-wide startup file (/etc/bash.bashrc on
    // Debian) that sets a PS1 of its own; the prompt is set again before each
    // one is shown. A command of the user's own still runs after it.
    std::string command = "PROMPT_COMMAND=PS1=" + quotedForShell(promptForPosixShells(promptText));
    if (ownCommand && *ownCommand) command += std::string("; ") + ownCommand;
    return command;
}

std::string quotedForShell(const std::string& name) {
    std::string word = !name.empty() && name[0] == '-' ? "./" + name : name;
    bool literal = !word.empty();
    for (char c : word)
        if (!isLiteralForShell(c)) literal = false;
    if (literal) return word;
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string editorFileName(const ViewerState& v) {
    // editorCommand = editor value + file name + " " + arguments value.
    const std::string& editor = v.settings.configLines[common::editorSlot];
    const std::string tail = " " + v.settings.configLines[common::editorArgumentsSlot];
    const std::string& command = v.results.editorCommand;
    if (command.size() < editor.size() + tail.size() || command.compare(0, editor.size(), editor) ||
        command.compare(command.size() - tail.size(), tail.size(), tail))
        return v.results.logFileName;
    return command.substr(editor.size(), command.size() - editor.size() - tail.size());
}

std::string editorRunCommand(const ViewerState& v) {
    std::string file = common::resolveFileName(editorFileName(v));
    // The file name keeps its bytes, so that the editor opens the file the
    // viewer reads; the configured texts are shown to the shell in UTF-8.
    return common::cp437ToUtf8(v.settings.configLines[common::editorSlot]) +
           (file.empty() ? "" : quotedForShell(file)) + " " +
           common::cp437ToUtf8(v.settings.configLines[common::editorArgumentsSlot]);
}

Change runShell(ViewerState& v) {
    if (!setPrompt()) handleError(v, failOutOfMemory, stepSetPrompt);
    ChildProgram shell;
    shell.program = interpreterPath();
    if (!canStart(shell.program)) {
        handleError(v, failCannotStart, stepStartShell);
        return Change::nothing;
    }
    ShellStartupFile startup;
    shell.environment.push_back(std::string(bashExitVariable) + "=" + exitFunction);
    shell.environment.push_back(bashPromptCommand(std::getenv("PROMPT_COMMAND")));
    if (!startup.path.empty()) shell.environment.push_back("ENV=" + startup.path);
    int failure = runOnTerminal(v, shell);
    if (failure != 0) {
        handleError(v, failure, stepStartShell);
        return Change::nothing;
    }
    console::clearScreen(v.console);
    drawFrame(v);
    return Change::view;
}

Change runEditor(ViewerState& v) {
    v.view.statusMessage = editingMessage + v.results.logFileName;
    showMessage(v);
    ChildProgram editor;
    editor.program = interpreterPath();
    editor.arguments = {"-c", editorRunCommand(v)};
    if (!canStart(editor.program)) {
        handleError(v, failCannotStart, stepRunEditor, v.settings.configLines[common::editorSlot]);
        return Change::nothing;
    }
    int exitStatus = noExitStatus;
    int failure = runOnTerminal(v, editor, &exitStatus);
    if (failure == 0 && editorNotStarted(exitStatus)) failure = failCannotStart;
    if (failure != 0) {
        handleError(v, failure, stepRunEditor, v.settings.configLines[common::editorSlot]);
        return Change::nothing;
    }
    console::clearScreen(v.console);
    drawFrame(v);
    v.searchTime.shownShift = staleShift; // the file may have changed: it is read again
    v.view.helpMode = false;
    return Change::results;
}

} // namespace viewer
