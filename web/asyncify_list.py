#!/usr/bin/env python3
"""The functions of the page's wasm that ASYNCIFY must instrument: those that can be on the stack
while the page sleeps. Reads the program linked without ASYNCIFY (with its function names) and
prints one name a line for -sASYNCIFY_ONLY.

A function can be on the stack during a sleep when it calls, directly, an import that sleeps or a
function that can. Calls through a pointer are not followed; the functions that make such a call
into code that can sleep are named in CALLS_THROUGH_POINTERS below. Each entry is a group of
alternatives, since the optimiser may have inlined the one into the other; a group none of whose
names is left in the wasm stops the build, as the list would then miss a caller.

Usage: asyncify_list.py PROGRAM.wasm OUTPUT.txt
"""
import re
import subprocess
import sys

# Imports that sleep: the page's sleep and editor, and the file system's sync, which writes the
# learner's folder to IndexedDB and waits for it.
SLEEPING_IMPORTS = {'lx_page_sleep', 'lx_page_edit', '__wasi_fd_sync'}

CALLS_THROUGH_POINTERS = [
    # The back end's poll.
    ['PlatformPoll(PollKind, long long)'],
    # The back end's outside programs: the page's editor.
    ['RunHostProgram(HostProgram const&)'],
    # The handler of a request to end, which writes the run log; PlatformServeEndRequest is
    # inlined where its own file calls it.
    ['PlatformServeEndRequest()'],
    ['PlatformServeDuringWork()'],
    # The main menu's buttons, whose actions open every screen.
    ['(anonymous namespace)::RunMenuLoop()', 'MainLoop()', 'main'],
]


def unescape(name):
    return re.sub(r'\\([0-9a-f]{2})', lambda m: chr(int(m.group(1), 16)), name)


def main():
    wasm, output = sys.argv[1], sys.argv[2]
    text = subprocess.run(['wasm-dis', wasm], check=True, capture_output=True, text=True).stdout
    callers = {}
    functions = set()
    imports = set()
    current = None
    for line in text.splitlines():
        found = re.match(r' \(import "[^"]*" "[^"]*" \(func \$([^\s()]+)', line)
        if found:
            imports.add(unescape(found.group(1)))
            continue
        found = re.match(r' \(func \$([^\s()]+)', line)
        if found:
            current = unescape(found.group(1))
            functions.add(current)
            continue
        if current is None:
            continue
        for callee in re.findall(r'\(call \$([^\s()]+)', line):
            callers.setdefault(unescape(callee), set()).add(current)

    unknown = set(callers) - functions - imports
    if unknown:
        sys.exit(f'{sys.argv[0]}: calls of functions not in {wasm}: {sorted(unknown)[:5]}')
    missing = [group for group in CALLS_THROUGH_POINTERS if not functions.intersection(group)]
    if missing:
        sys.exit(f'{sys.argv[0]}: none of {missing} is a function of {wasm}: name the function '
                 'that now makes the call through a pointer')
    sleeping = set(SLEEPING_IMPORTS & imports)
    for group in CALLS_THROUGH_POINTERS:
        sleeping |= functions.intersection(group)
    pending = list(sleeping)
    while pending:
        for caller in callers.get(pending.pop(), ()):
            if caller not in sleeping:
                sleeping.add(caller)
                pending.append(caller)
    with open(output, 'w') as out:
        for name in sorted(sleeping & functions):
            out.write(name + '\n')


if __name__ == '__main__':
    main()
