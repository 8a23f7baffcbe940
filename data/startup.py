# Vellix system start-up script.
#
# Runs once when the editor starts, before your own user_startup.py (Tools >
# Edit User Startup Script). Every function defined here is a command of the
# receiver "Script": a key binding or menu item such as
#
#   key=F7 object=Script command=BuildFile flags=global
#
# calls BuildFile() below; with argument text after the command, the function
# gets that text as its one argument. A function that returns a str, an int or
# a bool answers the command with that value. Anything printed appears in the
# PythonOutput panel. Define a function of the same name in user_startup.py to
# replace one of these.
#
# The editor is reached through the module `editor`:
#   editor.send_command(object, command[, args])  a named command, as a key sends it
#   editor.system(command, cwd=None, on_exit=None) a shell command line run in the
#       background; its output lines arrive in PythonOutput as they come
#   editor.stop_system()                           stops the running command lines
#   editor.setting(name)                           a setting of local_settings.txt, or None
#   editor.rename(old, new), editor.delete(path)   1 on success, 0 otherwise

import datetime
import os
import re
import shlex
import time

import editor


# --- Small helpers --------------------------------------------------------------

def _doc(command, args=None):
    """Sends a command to the current document; answers its text or None."""
    if args is None:
        return editor.send_command('CurrentDoc', command)
    return editor.send_command('CurrentDoc', command, args)


def _setting(name):
    """The text of a setting of local_settings.txt, or None."""
    return editor.setting(name)


def _status_error(text):
    editor.send_command('StatusBar', 'ShowError', text)


def _status_message(text):
    editor.send_command('StatusBar', 'ShowMessage', text)


def _current_path():
    """The current document's full path; None for an untitled document."""
    path = _doc('GetFilename')
    if not path or not path.startswith('/'):
        return None
    return path


def _int(text, default=0):
    try:
        return int(text)
    except (TypeError, ValueError):
        return default


# --- Building and testing the current file ---------------------------------------
#
# The command comes from the setting "BuildCommand<Language>" (or
# "TestCommand<Language>") in local_settings.txt, then from "BuildCommand"
# ("TestCommand") for every language, then from the defaults below. In the
# command, %f stands for the file's path and %d for its folder (both quoted for
# the shell); it runs in the file's folder. For example:
#
#   BuildCommandCpp = cmake --build ../build
#   TestCommandPython = python3 -m pytest -q %f
#
# Compiler messages such as "main.c:12:5: error: ..." become links in
# PythonOutput: double-click one (or press Enter on it) to open the file there.

_LANGUAGE_OF_NAME = {
    'makefile': 'Make', 'gnumakefile': 'Make', 'cmakelists.txt': 'CMake',
}

_LANGUAGE_OF_EXTENSION = {
    '.c': 'C', '.h': 'C',
    '.cc': 'Cpp', '.cpp': 'Cpp', '.cxx': 'Cpp', '.hh': 'Cpp', '.hpp': 'Cpp', '.hxx': 'Cpp',
    '.py': 'Python', '.sh': 'Shell', '.bash': 'Shell', '.go': 'Go', '.rs': 'Rust',
    '.js': 'JavaScript', '.ts': 'TypeScript', '.java': 'Java', '.lua': 'Lua',
    '.mk': 'Make', '.cmake': 'CMake',
}

_DEFAULT_COMMANDS = {
    'Build': {
        'C': 'make', 'Cpp': 'make', 'Make': 'make', 'CMake': 'cmake --build build',
        'Python': 'python3 %f', 'Shell': 'sh %f', 'Go': 'go build', 'Rust': 'cargo build',
        'JavaScript': 'node %f', 'Lua': 'lua %f',
    },
    'Test': {
        'C': 'make test', 'Cpp': 'make test', 'Make': 'make test',
        'CMake': 'ctest --test-dir build', 'Python': 'python3 -m unittest -v %f',
        'Go': 'go test', 'Rust': 'cargo test', 'Shell': 'sh %f',
    },
}


def _language_of(path):
    name = os.path.basename(path)
    language = _LANGUAGE_OF_NAME.get(name.lower())
    if language:
        return language
    return _LANGUAGE_OF_EXTENSION.get(os.path.splitext(name)[1].lower(), 'Other')


def _expand_command(command, path):
    values = {'f': shlex.quote(path), 'd': shlex.quote(os.path.dirname(path)), '%': '%'}
    return re.sub(r'%([fd%])', lambda match: values[match.group(1)], command)


def _run_file_command(kind):
    path = _current_path()
    if path is None:
        _status_error('Save the document first: an untitled document has no %s command' % kind.lower())
        return 0
    language = _language_of(path)
    command = (_setting(kind + 'Command' + language) or _setting(kind + 'Command')
               or _DEFAULT_COMMANDS[kind].get(language))
    if not command:
        _status_error('No %s command for %s files: set %sCommand%s in local_settings.txt'
                      % (kind.lower(), language, kind, language))
        return 0
    folder = os.path.dirname(path)
    line = _expand_command(command, path)
    started = time.monotonic()

    def finished(status):
        took = time.monotonic() - started
        print('%s finished with status %d after %.1f s' % (kind, status, took))
        if status == 0:
            _status_message('%s succeeded' % kind)
        else:
            _status_error('%s failed with status %d' % (kind, status))

    print('> %s    (in %s)' % (line, folder))
    return editor.system(line, cwd=folder, on_exit=finished)


def BuildFile():
    """Runs the current file's build command; its output goes to PythonOutput."""
    return _run_file_command('Build')


def TestFile():
    """Runs the current file's test command; its output goes to PythonOutput."""
    return _run_file_command('Test')


def StopCommands():
    """Stops the running build or test commands (twice: at once)."""
    count = editor.stop_system()
    if count:
        print('Stopping %d command%s' % (count, '' if count == 1 else 's'))
    return count


# --- Editing lines ---------------------------------------------------------------

def _selected_or_whole_text():
    """The selected text; with nothing selected the whole document is selected first."""
    text = _doc('GetSelectionBlock')
    if not text:
        _doc('SelectAll')
        text = _doc('GetSelectionBlock')
    return text or ''


def _replace_lines(text, change):
    """Gives the lines of text (without a final line break) to change and puts the
    changed lines in place of the selection; nothing changes when they stay the same."""
    ends_with_break = text.endswith('\n')
    lines = text.split('\n')
    if ends_with_break:
        lines.pop()
    changed = change(lines)
    result = '\n'.join(changed) + ('\n' if ends_with_break else '')
    if result != text:
        _doc('Replace', result)
    return len(lines) - len(changed)


def SortLines():
    """Sorts the selected lines (all lines when nothing is selected)."""
    text = _selected_or_whole_text()
    if text:
        _replace_lines(text, sorted)
    return 0


def RemoveDuplicateLines():
    """Keeps the first of equal lines in the selection (or the whole document)."""
    text = _selected_or_whole_text()
    if not text:
        return 0

    def first_of_each(lines):
        seen = set()
        kept = []
        for line in lines:
            if line not in seen:
                seen.add(line)
                kept.append(line)
        return kept

    removed = _replace_lines(text, first_of_each)
    _status_message('Removed %d duplicate line%s' % (removed, '' if removed == 1 else 's'))
    return removed


def InsertDate(format=None):
    """Types today's date at the cursor (the setting "DateFormat", default %Y-%m-%d)."""
    text = datetime.datetime.now().strftime(format or _setting('DateFormat') or '%Y-%m-%d')
    _doc('Replace', text)
    return text


# --- Opening the file named under the cursor -------------------------------------

_NAME_CHARACTER = re.compile(r'[^\s"\'<>()\[\]{},;|`=]')


def _name_at(line, column):
    """The file name around column of line, and the line number after it ("name:12")."""
    start = column
    while start > 0 and _NAME_CHARACTER.match(line[start - 1]):
        start -= 1
    end = column
    while end < len(line) and _NAME_CHARACTER.match(line[end]):
        end += 1
    name = line[start:end]
    match = re.match(r'^(.*?):(\d+)(?::\d+)?:?$', name)
    if match and match.group(1):
        return match.group(1), int(match.group(2))
    return name.rstrip(':.'), 0


def _cursor_line_text():
    """The text of the cursor line and the cursor's character column in it."""
    x = _int(_doc('GetCursorX'))
    y = _int(_doc('GetCursorY'))
    _doc('SetCursorPos', 'x=0 y=%d' % y)
    _doc('CursorEnd', 'select=true')
    line = _doc('GetSelectionBlock') or ''
    _doc('SetCursorPos', 'x=%d y=%d' % (x, y))
    prefix = line.encode('utf-8', 'surrogateescape')[:x].decode('utf-8', 'surrogateescape')
    return line, len(prefix)


def OpenFileUnderCursor():
    """Opens the file whose name is selected or under the cursor, relative to the
    document's folder ("name:12" opens it at line 12)."""
    selection = _doc('GetSelectionBlock')
    if selection and '\n' not in selection.strip():
        name, line_number = _name_at(selection.strip(), 0)
    else:
        line, column = _cursor_line_text()
        name, line_number = _name_at(line, column)
    if not name:
        _status_error('No file name under the cursor')
        return 0
    document = _current_path()
    folder = os.path.dirname(document) if document else os.getcwd()
    path = os.path.normpath(os.path.join(folder, os.path.expanduser(name)))
    if not os.path.isfile(path):
        _status_error("No file '%s' in %s" % (name, folder))
        return 0
    editor.send_command('DocViewManager', 'Open', path)
    if line_number > 0:
        _doc('SetCursorPos', 'x=0 y=%d' % (line_number - 1))
    return 1


# --- Debugging with gdb ------------------------------------------------------------
#
# The Debug menu and F5, F8, F9, F10 drive gdb through its machine interface
# (gdb --interpreter=mi3). The program comes from the setting "DebugProgram"
# (the program and its arguments, as a shell would split them) with the
# working folder "DebugFolder" (default: the program's folder); "DebugPid"
# attaches to a running process instead. With neither set, the command line
# asks for a program (or a process number). For example, in local_settings.txt:
#
#   DebugProgram = ./build/tool --verbose input.txt
#   DebugFolder = /home/me/project
#
# gdb never holds up the editor for long: its output is read without waiting
# whenever the editor asks, and the waits for its answers are short. The
# program's output and gdb's messages appear in PythonOutput. The editor counts
# lines from 0, gdb from 1.

import select
import subprocess


def _mi_quote(text):
    """text as a C string of the machine interface."""
    escaped = text.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n')
    return '"' + escaped + '"'


def _mi_unquote(text):
    """The value of a C string of the machine interface (without its quotes)."""
    out = bytearray()
    raw = text.encode('utf-8', 'surrogateescape')
    i = 0
    simple = {ord('n'): b'\n', ord('t'): b'\t', ord('r'): b'\r', ord('"'): b'"', ord('\\'): b'\\'}
    while i < len(raw):
        c = raw[i]
        if c == ord('\\') and i + 1 < len(raw):
            nxt = raw[i + 1]
            if nxt in simple:
                out += simple[nxt]
                i += 2
                continue
            octal = raw[i + 1:i + 4]
            if len(octal) == 3 and all(48 <= d <= 55 for d in octal):
                out.append(int(octal, 8))
                i += 4
                continue
        out.append(c)
        i += 1
    return out.decode('utf-8', 'surrogateescape')


_MI_STRING = r'"((?:[^"\\]|\\.)*)"'


def _mi_field(record, name):
    match = re.search(r'(?:^|[,{])' + name + '=' + _MI_STRING, record)
    return _mi_unquote(match.group(1)) if match else None


class _GdbSession:
    """One gdb child process and what it last said about the program."""

    def __init__(self, argv, folder):
        self.process = subprocess.Popen(
            argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            cwd=folder, start_new_session=True)
        os.set_blocking(self.process.stdout.fileno(), False)
        self.pending = b''
        self.token = 0
        self.results = {}
        self.running = False
        self.started = False
        self.exited = False
        self.frame = None          # (gdb's full path, line from 1)
        self.console = ''

    def alive(self):
        return self.process.poll() is None

    def send(self, command):
        self.token += 1
        try:
            self.process.stdin.write(('%d%s\n' % (self.token, command)).encode('utf-8', 'surrogateescape'))
            self.process.stdin.flush()
        except (BrokenPipeError, OSError):
            pass
        return self.token

    def drain(self, timeout=0.0):
        """Reads what gdb wrote, waiting at most timeout seconds for the first bytes."""
        fd = self.process.stdout.fileno()
        try:
            ready, _, _ = select.select([fd], [], [], timeout)
        except (OSError, ValueError):
            return
        while ready:
            try:
                chunk = os.read(fd, 65536)
            except BlockingIOError:
                break
            except OSError:
                chunk = b''
            if not chunk:
                break
            self.pending += chunk
        *lines, self.pending = self.pending.split(b'\n')
        for line in lines:
            self._take(line.rstrip(b'\r').decode('utf-8', 'surrogateescape'))

    def _take(self, line):
        match = re.match(r'^(\d*)([\^*=~@&])(.*)$', line)
        if not match:
            if line.strip() and line.strip() != '(gdb)':
                print(line)            # the program's own output
            return
        token, kind, rest = match.groups()
        if kind == '^':
            if token:
                self.results[int(token)] = rest
            if rest.startswith('error'):
                message = _mi_field(',' + rest[5:], 'msg') or rest
                print('gdb: ' + message)
            elif rest.startswith('running'):
                self.running = True
        elif kind == '*':
            if rest.startswith('running'):
                self.running = True
            elif rest.startswith('stopped'):
                self._stopped(rest)
        elif kind == '=':
            if rest.startswith('thread-group-exited'):
                self.exited = True
                self.running = False
        elif kind in '~@':
            self.console += _mi_unquote(rest[1:-1]) if rest.startswith('"') else rest
            *complete, self.console = self.console.split('\n')
            for text in complete:
                print(text)

    def _stopped(self, record):
        self.running = False
        reason = _mi_field(',' + record[7:], 'reason') or ''
        if reason.startswith('exited'):
            self.exited = True
            code = _mi_field(',' + record[7:], 'exit-code')
            print('The program exited' + (' with code %s' % int(code, 8) if code else ''))
            return
        fullname = _mi_field(record, 'fullname')
        line = _mi_field(record, 'line')
        if fullname and line:
            self.frame = (fullname, int(line))

    def command(self, command, timeout=2.0):
        """Sends a command and waits (at most timeout seconds) for its answer."""
        token = self.send(command)
        deadline = time.monotonic() + timeout
        while token not in self.results and self.alive():
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            self.drain(left)
        return self.results.pop(token, None)

    def wait_stopped(self, timeout):
        deadline = time.monotonic() + timeout
        while self.running and self.alive():
            left = deadline - time.monotonic()
            if left <= 0:
                return
            self.drain(left)

    def close(self):
        if self.alive():
            if self.started and not self.exited:
                if _debug_target.get('pid'):
                    self.command('-target-detach', 1.0)
                else:
                    self.command('-exec-interrupt', 0.3)
            self.send('-gdb-exit')
            try:
                self.process.wait(0.5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.drain()


_gdb = None
_debug_target = {}          # 'program': [argv...], 'folder': path, or 'pid': number
_pending_action = None      # 'Attach' or 'Run' while the command line asks for the target
_breakpoint_paths = {}      # canonical path -> the editor's spelling of it


def _debug_target_from_settings():
    pid = _setting('DebugPid')
    if pid and _int(pid) > 0:
        return {'pid': _int(pid)}
    program = _setting('DebugProgram')
    if not program:
        return None
    return _target_of_words(program, _setting('DebugFolder'))


def _target_of_words(text, folder=None):
    try:
        words = shlex.split(text)
    except ValueError as error:
        print('Debug: %s in %r' % (error, text))
        return None
    if not words:
        return None
    if len(words) == 1 and words[0].isdigit():
        return {'pid': int(words[0])}
    # A relative program lies in the working folder, or beside the current document.
    document = _current_path()
    base = folder or (os.path.dirname(document) if document else os.getcwd())
    program = os.path.normpath(os.path.join(base, os.path.expanduser(words[0])))
    return {'program': [program] + words[1:], 'folder': folder or os.path.dirname(program)}


def _end_session():
    """Tells the editor that the session is over (it calls Detach)."""
    editor.send_command('Debugger', 'Detach')


def _start_gdb():
    global _gdb
    target = _debug_target
    folder = target.get('folder') or os.getcwd()
    try:
        session = _GdbSession(['gdb', '--interpreter=mi3', '-q'], folder)
    except OSError as error:
        print('Debug: could not start gdb (%s). Is it installed?' % error)
        return False
    session.command('-gdb-set mi-async on')
    session.command('-gdb-set confirm off')
    if 'pid' in target:
        answer = session.command('-target-attach %d' % target['pid'], 10.0)
        ok = answer is not None and not answer.startswith('error')
        session.started = ok
    else:
        program = target['program']
        answer = session.command('-file-exec-and-symbols ' + _mi_quote(program[0]), 10.0)
        ok = answer is not None and not answer.startswith('error')
        if ok and len(program) > 1:
            session.command('-exec-arguments ' + ' '.join(shlex.quote(word) for word in program[1:]))
        if ok:
            session.command('-environment-cd ' + _mi_quote(folder))
    if not ok:
        print('Debug: gdb could not load %s' % (target.get('program') or ['pid %s' % target.get('pid')])[0])
        session.close()
        return False
    _gdb = session
    session.wait_stopped(0.5)
    return True


def TakeInputResponse(text):
    """The command line's answer to the question for the program to debug."""
    global _debug_target, _pending_action
    action, _pending_action = _pending_action, None
    target = _target_of_words(text) if action else None
    if not target:
        return 0
    _debug_target = target
    editor.send_command('Debugger', action)
    return 1


def Attach():
    global _debug_target, _pending_action
    if _gdb is not None and _gdb.alive():
        return 1
    target = _debug_target or _debug_target_from_settings()
    if not target:
        _pending_action = 'Attach'
        editor.send_command('CommandLine', 'TakeInput', 'Program to debug (and arguments), or a process number:')
        _end_session()
        return 0
    _debug_target = target
    if not _start_gdb():
        _end_session()
        return 0
    return 1


def Detach():
    global _gdb
    session, _gdb = _gdb, None
    if session is not None:
        session.close()
    return 1


def SetBreakpoint(argument):
    path, _, line = argument.rpartition(':')
    if not path or not line.lstrip('-').isdigit():
        return 0
    _breakpoint_paths[os.path.realpath(path)] = path
    if _gdb is None or not _gdb.alive():
        return 0
    answer = _gdb.command('-break-insert -f --source %s --line %d' % (_mi_quote(path), int(line) + 1))
    return 1 if answer is not None and answer.startswith('done') else 0


def Run():
    global _pending_action
    if _pending_action:
        _pending_action = 'Run'
        return 0
    if _gdb is None or not _gdb.alive():
        return 0
    command = '-exec-continue' if 'pid' in _debug_target else '-exec-run'
    answer = _gdb.command(command)
    if answer is None or answer.startswith('error'):
        _gdb.close()
        _end_session()
        return 0
    _gdb.started = True
    return 1


def Go():
    if _gdb is not None and _gdb.alive() and not _gdb.running:
        _gdb.command('-exec-continue')
    return 1


def Pause():
    if _gdb is not None and _gdb.alive() and _gdb.running:
        _gdb.command('-exec-interrupt')
        _gdb.wait_stopped(0.5)
    return 1


def Step():
    if _gdb is not None and _gdb.alive() and not _gdb.running and _gdb.started:
        _gdb.command('-exec-next')
        _gdb.wait_stopped(0.5)
    return 1


def IsRunning():
    if _gdb is None:
        return 0
    _gdb.drain()
    if _gdb.exited or not _gdb.alive():
        if not _gdb.alive():
            print('Debug: gdb has ended')
        _end_session()
        return 0
    return 1 if _gdb.running else 0


def GetPc():
    if _gdb is None:
        return None
    _gdb.drain()
    if _gdb.running or _gdb.frame is None:
        return None
    fullname, line = _gdb.frame
    path = _breakpoint_paths.get(os.path.realpath(fullname), fullname)
    return '%s@%d' % (path, line - 1)
