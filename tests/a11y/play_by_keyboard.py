#!/usr/bin/env python3
"""Plays the game by keyboard alone, under a running X server, session bus and accessibility
bus, and reads from the accessibility tree what a screen reader is given: every answer on the
boards, and a notification with the answers and the turn after every round.

    play_by_keyboard.py GAME [--drive-only]

--drive-only plays the same matches without checking the tree (for listening to a screen
reader beside a game that may not offer what is checked)."""

import os
import re
import subprocess
import sys
import time

import pyatspi

GAME = sys.argv[1]
CHECK = "--drive-only" not in sys.argv
WAIT = float(os.environ.get("KODAVCI_A11Y_WAIT", "20"))
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, flush=True)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(names), check=True)
    time.sleep(0.3)


def type_digits(text):
    subprocess.run(["xdotool", "type", "--delay", "80", text], check=True)
    time.sleep(0.3)


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for a in desktop:
        if a is not None and a.name == "Kodavci":
            return a
    return None


def walk(node):
    if node is None:
        return
    yield node
    try:
        children = list(node)
    except Exception:
        return
    for child in children:
        yield from walk(child)


def fresh():
    a = app()
    if a is not None:
        a.clearCache()
    return a


def find_all(pred):
    return [n for n in walk(fresh()) if n is not None and pred(n)]


def find(pred):
    found = find_all(pred)
    return found[0] if found else None


def dump():
    a = fresh()
    for window in (list(a) if a is not None else []):
        if window is None or not showing(window):
            continue
        for n in walk(window):
            if n is not None and showing(n):
                print("  %s %r %r" % (n.getRoleName(), n.name, n.description), flush=True)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def focused():
    return find(lambda n: n.getState().contains(pyatspi.STATE_FOCUSED))


def wait_for(what, pred, timeout=WAIT):
    end = time.time() + timeout
    while time.time() < end:
        try:
            value = pred()
        except Exception:
            value = None
        if value:
            return value
        time.sleep(0.25)
    fail("timed out waiting for " + what)
    return None


def announcer_text():
    n = find(lambda n: n.getRole() == pyatspi.ROLE_NOTIFICATION)
    return n.name if n is not None else None


def board(name):
    return find(lambda n: n.getRole() == pyatspi.ROLE_LIST and n.name == name)


def box_open():
    """A message box or the score dialog over the main window, if one is open."""
    return find(lambda n: n.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) and showing(n))


def score(guess, secret):
    plus = sum(1 for g, s in zip(guess, secret) if g == s)
    minus = sum(1 for g in guess if g in secret) - plus
    return plus, minus


def answer_box(secret):
    """Answers the score dialog or closes a message box; True when one was there."""
    dialog = box_open()
    if dialog is None:
        return False
    codes = [m.group(1) for m in (re.search(r"(?<!\d)(\d{4})(?!\d)", n.name or "") for n in walk(dialog)) if m]
    if codes:  # the score dialog shows the computer's guess
        plus, minus = score(codes[0], secret)
        type_digits("%d%d" % (plus, minus))
        keys("Return")
    else:
        keys("Return")
    time.sleep(0.5)
    return True


GUESSES = ["1234", "5678", "9012", "3456", "7890", "1357", "2468", "9753", "8642", "1470",
           "2581", "3692", "4703", "5814", "6925", "7036", "8147", "9258", "1369", "2470"]
LINE = re.compile(r"guess (\d+): (\d{4}), (\d) plus, (\d) minus")


def play_round(guess, secret, turn_words, first_board, second_board):
    """One guess typed and sent; checks what the tree then says. Returns the announcement."""
    before = announcer_text()
    first_before = first_board.childCount if first_board is not None else 0
    type_digits(guess)
    keys("Return")
    end = time.time() + WAIT
    said = None
    while time.time() < end:
        if answer_box(secret):
            continue
        said = announcer_text()
        if said and said != before:
            break
        said = None
        time.sleep(0.25)
    if not CHECK:
        time.sleep(1.5)
        while answer_box(secret):
            pass
        return None
    if said is None:
        fail("no announcement after %s; on the screen:" % guess)
        dump()
        return None
    print("heard: " + said, flush=True)
    if not said.startswith(guess + ":"):
        fail("announcement does not start with the guess: " + said)
    if not any(w in said for w in turn_words):
        fail("announcement tells no turn or end: " + said)
    first = board(first_board.name) if first_board is not None else None
    if first is None or first.childCount != first_before + 1:
        fail("the board did not get its line for " + guess)
    else:
        line = first[first.childCount - 1].name
        m = LINE.fullmatch(line or "")
        if not m or m.group(2) != guess or int(m.group(1)) != first.childCount:
            fail("the newest line reads %r" % line)
        elif "%s: %s plus, %s minus" % (guess, m.group(3), m.group(4)) not in said:
            fail("the announcement %r is not the line %r" % (said, line))
    return said


def play_against_computer(secret):
    first_board = board("first player's board")
    rounds = 0
    for guess in GUESSES:
        said = play_round(guess, secret, ["Your turn.", "The match is over."], first_board, None)
        rounds += 1
        if CHECK and said is not None:
            second = board("second player's board")
            if second is None or second.childCount != rounds:
                fail("the computer's board has %s lines after %d rounds"
                     % (second.childCount if second else None, rounds))
            elif "william guessed " + LINE.fullmatch(second[rounds - 1].name).group(2) not in said:
                fail("the computer's guess is not said: " + said)
        over = said is not None and said.endswith("The match is over.")
        if not CHECK:
            over = find(lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "New Game"
                        and showing(n)) is not None
        if over:
            break
    else:
        fail("the match against the computer did not end")
    print("match against the computer: %d rounds" % rounds, flush=True)
    time.sleep(1.0)


def start_dialog_hotseat(first, second):
    # from the secret box: back to the checked game style, up to human vs human, which hands
    # the keyboard back to the box
    keys("shift+Tab")
    keys("Up")
    type_digits(first)
    type_digits(second)
    keys("Return")


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    game = subprocess.Popen([GAME], env=env)
    try:
        wait_for("the game on the accessibility bus",
                 lambda: find(lambda n: n.getRole() == pyatspi.ROLE_DIALOG and showing(n)), 60)
        time.sleep(1.0)
        secret = "4185"
        # the first New Game dialog: the secret, then start (against william, Kodavci scores)
        type_digits(secret)
        keys("Return")
        if CHECK:
            wait_for("the guess box to have the keyboard",
                     lambda: (lambda n: n is not None and n.name == "first player's guess")(focused()))
        time.sleep(1.0)
        play_against_computer(secret)

        # the next match scored by hand: New Game has the keyboard; "Kodavci calculates" is
        # three Tab stops on from the secret box, and its Space leaves the start button next
        keys("Return")
        wait_for("the New Game dialog", lambda: box_open())
        time.sleep(1.0)
        keys("Tab", "Tab", "Tab", "space")
        keys("Return")
        time.sleep(1.0)
        answer_box(secret)  # "take your code"
        if CHECK:
            wait_for("the guess box to have the keyboard",
                     lambda: (lambda n: n is not None and n.name == "first player's guess")(focused()))
        time.sleep(1.0)
        play_against_computer(secret)

        # the next match, two players at one keyboard: New Game has the keyboard
        keys("Return")
        wait_for("the New Game dialog", lambda: box_open())
        time.sleep(1.0)
        start_dialog_hotseat("1234", "5678")
        time.sleep(1.5)
        first_board = board("first player's board")
        second_board = board("second player's board")
        play_round("9012", "5678", ["Second player's turn."], first_board, None)
        if CHECK:
            f = focused()
            if f is None or f.name != "second player's guess":
                fail("the second player's box does not have the keyboard: %r" % (f.name if f else None))
        play_round("3456", "1234", ["First player's turn."], second_board, None)
    finally:
        if os.environ.get("KODAVCI_ORCA_LOG"):
            time.sleep(2.0)  # the screen reader beside the game is given time to say the last words
        game.terminate()
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
