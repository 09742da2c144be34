#!/usr/bin/python3
"""End-to-end flows: the program in a real X window, driven by keyboard and mouse, read through
the accessibility interface.

    flows.py PROGRAM FLOW [--locale L] [--slowdown N] [--budget S] [--failures DIR] [--name T]

Each flow starts the program, does what a user would, checks what the windows show, and ends the
program with Esc, expecting exit status 0 (so a crash or, in the sanitizer build, a leak at exit
fails the flow). On failure it prints why, keeps a screenshot in DIR/T.png (T defaults to the
flow) and prints the end of the program's output.
"""

import argparse
import os
import random
import re
import signal
import sys
import time
import traceback

from desktop import Desktop, Failure

SETTINGS = "Simulacija delovanja predpomnilnika"
SIMULATION = "Simulacija asociativnega predpomnilnika"
ABOUT = "Vizitka"
LEGEND = "Legenda"

ADDRESSES = "Število naslovov (pisanje):"
HITS = "Število zadetkov v predpomnilniku:"
MEM_ACCESSES = "Število dostopov do pomnilnika:"
HIT_RATIO = "Verjetnost zadetka:"
AVERAGE = "Povprečen čas dostopa:"

# The decimal separator of the hit ratio under each locale the flows run in.
DECIMAL_POINT = {"C.UTF-8": ".", "sl_SI.UTF-8": ","}

RUN_STEP = "koračno"
RUN_AUTO_STEP = "avtomatsko koračno z razmakom"
RUN_ANIMATED = "avtomatsko z animacijo"
RUN_BATCH = "avtomatsko brez animacije"


def results(d):
    """The results box as a screen reader reads it, one entry per line."""
    captions = (ADDRESSES, HITS, MEM_ACCESSES, HIT_RATIO, AVERAGE)
    return {caption: d.row_texts(SIMULATION, caption) for caption in captions}


def address_count(d):
    texts = d.row_texts(SIMULATION, ADDRESSES)
    if not texts or not texts[0].isdigit():
        raise Failure(f"the address count reads {texts!r}, not a number")
    return int(texts[0])


def expect(condition, message):
    if not condition:
        raise Failure(message)


def open_settings(d):
    started = d.start_program()
    window = d.wait_window(SETTINGS, timeout_s=10)
    return window, time.monotonic() - started


def choose_run_mode(d, settings, caption):
    radio = d.find(SETTINGS, role="radio button", name=caption)
    d.click(radio, settings)
    d.wait_until(
        lambda: d.find(SETTINGS, role="radio button", name=caption).checked,
        5,
        f"the run mode {caption!r} to be selected by a click",
    )


def open_simulation(d, settings):
    d.keys(settings, "Return")
    return d.wait_window(SIMULATION, timeout_s=10)


def end_program(d, settings):
    """Esc in the settings window ends the program, which must exit cleanly."""
    d.keys(settings, "Escape")
    status = d.wait_exit(15)
    expect(status == 0, f"the program ended with exit status {status}, not 0")


def close_simulation(d, simulation):
    d.keys(simulation, "Escape")
    d.wait_window_gone(SIMULATION, timeout_s=10)


# ----- the flows ------------------------------------------------------------------------------


def flow_step_defaults(d):
    """Twenty half-steps by F5 at the default settings give the results of ten accesses, the hit
    ratio with the locale's decimal separator; the about window opens and closes by key; Esc
    ends the program."""
    settings, _ = open_settings(d)
    choose_run_mode(d, settings, RUN_STEP)
    simulation = open_simulation(d, settings)
    for press in range(1, 21):
        d.keys(simulation, "F5")
        if press % 2 == 1:
            # Each look-up counts one address; waiting for it also shows that no press was lost.
            want = (press + 1) // 2
            d.wait_until(lambda: address_count(d) == want, 10, f"{want} addresses after F5 press {press}")
        else:
            # A half-step turns away presses while it runs: the next press waits for this one.
            d.sync()
    want = {
        ADDRESSES: ["10", "(2)"],
        HITS: ["8"],
        MEM_ACCESSES: ["4"],
        HIT_RATIO: [f"0{DECIMAL_POINT[d.locale]}800"],
        AVERAGE: ["273 ns"],
    }
    seen = {}

    def settled():
        seen.update(results(d))
        return seen == want

    try:
        d.wait_until(settled, 5, "the results of ten accesses")
    except Failure:
        raise Failure(f"after twenty half-steps the results box reads {seen}, expected {want}")
    close_simulation(d, simulation)
    d.wait_window(SETTINGS)

    d.keys(settings, "F1")
    about = d.wait_window(ABOUT)
    d.keys(about, "Escape")
    d.wait_window_gone(ABOUT)
    end_program(d, settings)


def flow_animated_run(d):
    """Alt+P starts the animated run, whose counters grow; Esc is refused while it runs; Alt+U
    stops it and the counters then hold."""
    settings, _ = open_settings(d)
    simulation = open_simulation(d, settings)
    d.find(SIMULATION, role="push button", name="Poženi")
    d.keys(simulation, "alt+p")
    d.find(SIMULATION, role="push button", name="Ustavi")
    first = d.wait_until(lambda: address_count(d), 10, "the animated run to count addresses")
    d.wait_until(lambda: address_count(d) > first, 10, f"the address count to grow past {first}")

    d.keys(simulation, "Escape")
    time.sleep(0.5)
    expect(d.windows(SIMULATION), "Esc closed the simulation window during an animated run")

    d.keys(simulation, "alt+u")
    d.find(SIMULATION, role="push button", name="Poženi", timeout_s=10)
    stopped = results(d)
    time.sleep(1.0)
    later = results(d)
    expect(stopped == later, f"the counters went on after the stop: {stopped} then {later}")
    expect(int(stopped[ADDRESSES][0]) > first, "the run counted no address after the first reading")

    close_simulation(d, simulation)
    end_program(d, settings)


def set_spin_on_line(d, settings, caption, value):
    """Types a value into the spin edit on the line of a run-mode radio button and leaves it."""
    radio = d.find(SETTINGS, role="radio button", name=caption)
    spins = [
        n
        for n in d.tree(SETTINGS)
        if n.showing and n.role == "spin button" and n.x > radio.x and n.y <= radio.centre[1] <= n.y + n.h
    ]
    expect(spins, f"no spin edit on the line of {caption!r}")
    spin = spins[0]
    expect(spin.enabled, f"the spin edit on the line of {caption!r} is not enabled when it is chosen")
    d.click(spin, settings)
    d.keys(settings, "ctrl+a")
    d.type_text(settings, str(value))
    d.keys(settings, "Tab")
    d.wait_until(
        lambda: spin.acc.get_current_value() == value,
        5,
        f"the spin edit on the line of {caption!r} to hold {value}",
    )


def flow_batch_million(d):
    """A batch run of 1000000 addresses ends with its results shown and the window answering."""
    settings, _ = open_settings(d)
    choose_run_mode(d, settings, RUN_BATCH)
    set_spin_on_line(d, settings, RUN_BATCH, 1000000)
    simulation = open_simulation(d, settings)
    d.keys(simulation, "alt+p")
    started = time.monotonic()
    d.wait_until(lambda: address_count(d) == 1000000, 60, "the batch run to show 1000000 addresses", poll_s=0.2)
    print(f"batch run of 1000000 addresses: results shown after {time.monotonic() - started:.2f} s")
    hits = d.row_texts(SIMULATION, HITS)
    expect(hits and hits[0].isdigit() and int(hits[0]) > 0, f"after the batch run the hits read {hits}")
    close_simulation(d, simulation)
    end_program(d, settings)


def flow_legend_once(d):
    """Two clicks on the legend button leave one legend window; Esc closes it and the button opens
    a new one; closing the simulation closes the legend with it."""
    settings, _ = open_settings(d)
    simulation = open_simulation(d, settings)

    def legend_button():
        for n in d.tree(SIMULATION):
            if n.showing and n.role == "push button" and "legend" in n.name.lower():
                return n
        return None

    button = d.wait_until(legend_button, 10, "a button named for the legend in the simulation window")
    d.click(button, simulation)
    d.wait_window(LEGEND)
    d.click(button, simulation)
    time.sleep(0.5)
    expect(len(d.windows(LEGEND)) == 1, f"{len(d.windows(LEGEND))} legend windows after two clicks")

    legend = d.wait_window(LEGEND)
    d.keys(legend, "Escape")
    d.wait_window_gone(LEGEND)
    d.click(button, simulation)
    d.wait_window(LEGEND)

    close_simulation(d, simulation)
    d.wait_window_gone(LEGEND, timeout_s=5)
    end_program(d, settings)


def close_after_look_up(d, simulation):
    d.keys(simulation, "F5")
    d.wait_until(lambda: address_count(d) == 1, 10, "the first look-up")
    d.close_box(simulation)


def close_while_timer_runs(d, simulation):
    d.keys(simulation, "alt+p")
    d.wait_until(lambda: address_count(d) >= 3, 10, "the step timer to count 3 addresses")
    d.keys(simulation, "Escape")


def close_after_stopping_animation(d, simulation):
    d.keys(simulation, "alt+p")
    first = d.wait_until(lambda: address_count(d), 10, "the animated run to count addresses")
    d.close_box(simulation)
    d.wait_until(lambda: address_count(d) > first, 10, "the animated run to go on after the close box")
    expect(d.windows(SIMULATION), "the close box closed the simulation window during an animated run")
    d.keys(simulation, "alt+u")
    d.find(SIMULATION, role="push button", name="Poženi", timeout_s=10)
    d.close_box(simulation)


def close_during_batch(d, simulation):
    # Esc right behind a click on the play button (a click starts the run at once, unlike Alt+P,
    # whose button press lasts a moment). The batch of 1000000 addresses runs for a few tens of
    # milliseconds in an optimised build and about a second in the sanitizer build, so there
    # the Esc waits in the queue until the batch's last pass; either way the window must close.
    play = d.find(SIMULATION, role="push button", name="Poženi")
    d.click(play, simulation, then=["sleep", "0.02", "key", "Escape"])


CLOSE_CASES = [
    # run mode, setting on its line, what runs when the close request comes
    (RUN_STEP, None, close_after_look_up),
    (RUN_AUTO_STEP, 10, close_while_timer_runs),
    (RUN_ANIMATED, None, close_after_stopping_animation),
    (RUN_BATCH, 1000000, close_during_batch),
]


def flow_close_every_way(d):
    """In every run mode, while it runs or after, Esc or the close box closes the simulation
    window (the animated run only once stopped); every new simulation starts from zero; the
    legend and about windows close by their close box; the program then ends cleanly."""
    settings, _ = open_settings(d)
    for mode, value, close in CLOSE_CASES:
        choose_run_mode(d, settings, mode)
        if value is not None:
            set_spin_on_line(d, settings, mode, value)
        simulation = open_simulation(d, settings)
        counts = d.row_texts(SIMULATION, ADDRESSES)
        expect(counts == ["0", "(0)"], f"a new simulation in {mode!r} starts with {counts}, not 0 (0)")
        close(d, simulation)
        try:
            d.wait_window_gone(SIMULATION, timeout_s=20)
        except Failure as e:
            raise Failure(f"{mode!r}, {close.__name__}: {e}")

    simulation = open_simulation(d, settings)
    d.click(d.find(SIMULATION, role="push button", name="Legenda"), simulation)
    d.close_box(d.wait_window(LEGEND))
    d.wait_window_gone(LEGEND)
    expect(d.windows(SIMULATION), "closing the legend closed the simulation window")
    d.close_box(simulation)
    d.wait_window_gone(SIMULATION)

    d.keys(settings, "F1")
    d.close_box(d.wait_window(ABOUT))
    d.wait_window_gone(ABOUT)
    end_program(d, settings)


IDENTIFIER = re.compile(r"^(lbl|btn|sb|rb|spn|edt|pnl|grb|img|tmr|mi|shp|Label|Panel|Image|Bevel)[A-Z0-9_]")


def unnamed(nodes):
    """Objects a screen reader could not name: focusable controls, labels that show text,
    pictures and the small leaf panels (cache slots, memory cells) whose name is empty, says
    nothing, or is an internal object name. Dividing lines (a side of 3 pixels or less) are
    decoration and need no name."""
    offenders = []
    for n in nodes:
        if not n.showing or min(n.w, n.h) <= 3 or n.role in ("separator", "scroll bar"):
            continue
        if IDENTIFIER.match(n.name):
            offenders.append(n)
        elif n.role == "label":
            # A label is read by its text: "%" or "(2)" say what they show.
            shown = n.acc.get_text(0, -1) if "Text" in n.acc.get_interfaces() else n.name
            if shown.strip() and not n.name.strip():
                offenders.append(n)
        elif (n.focusable or n.child_count == 0 or n.role in ("image", "icon")) and not re.search(
            r"\w", n.name
        ):
            offenders.append(n)
    return offenders


def flow_accessible_names(d):
    """Every control of the settings window, of the simulation window (after a look-up and a
    transfer have drawn their arrows and marks), of the legend and of the about window has a
    name a screen reader can say."""
    settings, _ = open_settings(d)
    report = [f"settings window: {n}" for n in unnamed(d.tree(SETTINGS))]
    choose_run_mode(d, settings, RUN_STEP)
    simulation = open_simulation(d, settings)
    d.keys(simulation, "F5")
    d.wait_until(lambda: address_count(d) == 1, 10, "the first look-up")
    d.keys(simulation, "F5")
    time.sleep(0.3)
    report += [f"simulation window: {n}" for n in unnamed(d.tree(SIMULATION))]
    d.click(d.find(SIMULATION, role="push button", name="Legenda"), simulation)
    d.wait_window(LEGEND)
    report += [f"legend window: {n}" for n in unnamed(d.tree(LEGEND))]
    close_simulation(d, simulation)
    d.keys(settings, "F1")
    about = d.wait_window(ABOUT)
    report += [f"about window: {n}" for n in unnamed(d.tree(ABOUT))]
    d.keys(about, "Escape")
    d.wait_window_gone(ABOUT)
    expect(not report, "controls without a meaningful accessible name:\n  " + "\n  ".join(report))
    end_program(d, settings)


def flow_startup(d):
    """The program starts and maps its settings window; Esc ends it cleanly."""
    settings, seconds = open_settings(d)
    print(f"start-up: settings window mapped {seconds * 1000:.0f} ms after exec")
    end_program(d, settings)


STORM_KEYS = ("Return", "Escape")


def storm_settled(d):
    """After a burst of keys: the program has ended, or its settings window is mapped and the
    program answers. A program that runs on with no window mapped fails."""

    def settled():
        if d.proc.poll() is not None:
            return "ended"
        if not d.windows(SETTINGS):
            return None
        # Still there once the program has answered twice, a while apart: the burst is over.
        try:
            d.sync()
            time.sleep(0.2)
            d.sync()
        except Failure:
            return "ended" if d.proc.poll() is not None else None
        return "settings" if d.windows(SETTINGS) else None

    try:
        return d.wait_until(settled, 10, "the settings window or the end of the program")
    except Failure as e:
        if d.proc.poll() is not None:
            return "ended"
        raise Failure(f"{e}; the program runs on with no settings window mapped")


def flow_key_storm(d):
    """Right behind the click on the step run mode, Enter and Esc in random orders and with no
    delay: every order ends with the settings window mapped and usable, or with the program
    ended with status 0. Repeated in twenty program runs, the orders seeded."""
    rng = random.Random(20261222)
    for burst in range(20):
        settings, _ = open_settings(d)
        keys = [rng.choice(STORM_KEYS) for _ in range(rng.randint(2, 12))]
        radio = d.find(SETTINGS, role="radio button", name=RUN_STEP)
        d.click(radio, settings, then=("key", "--delay", "0", *keys))
        state = storm_settled(d)
        if state == "ended":
            status = d.wait_exit(15)
            expect(status == 0, f"burst {burst} {keys}: exit status {status}, not 0")
            continue
        if d.windows(SIMULATION):
            close_simulation(d, d.windows(SIMULATION)[0])
        # Usable: F1 opens the about window, Esc closes it, Esc ends the program.
        settings = d.wait_window(SETTINGS)
        d.keys(settings, "F1")
        d.keys(d.wait_window(ABOUT), "Escape")
        d.wait_window_gone(ABOUT)
        end_program(d, settings)


def press_and_settle(d, simulation, key, times):
    """Presses a key, each press once the program has taken the one before (a press that comes
    while a half-step is shown is turned away)."""
    for _ in range(times):
        d.keys(simulation, key)
        d.sync()


def settled_results(d, want, what):
    seen = {}

    def settled():
        seen.update(results(d))
        return seen == want

    try:
        d.wait_until(settled, 5, what)
    except Failure:
        raise Failure(f"the results box reads {seen}, expected {want} ({what})")


def flow_step_back(d):
    """Six half-steps by F5, four more, then four back by Ctrl+Z: the results box shows the
    figures of the sixth half-step again; all the way back it shows the opening zeros, and F5
    goes forward again through the same accesses."""
    settings, _ = open_settings(d)
    choose_run_mode(d, settings, RUN_STEP)
    simulation = open_simulation(d, settings)
    press_and_settle(d, simulation, "F5", 6)
    d.wait_until(lambda: address_count(d) == 3, 10, "3 addresses after six half-steps")
    earlier = results(d)
    press_and_settle(d, simulation, "F5", 4)
    d.wait_until(lambda: address_count(d) == 5, 10, "5 addresses after ten half-steps")
    expect(results(d) != earlier, f"the results box did not change over four half-steps: {earlier}")

    press_and_settle(d, simulation, "ctrl+z", 4)
    settled_results(d, earlier, "the figures of six half-steps after four steps back")
    press_and_settle(d, simulation, "ctrl+z", 6)
    opening = {ADDRESSES: ["0", "(0)"], HITS: ["0"], MEM_ACCESSES: ["0"], HIT_RATIO: ["0"], AVERAGE: ["0"]}
    settled_results(d, opening, "the opening texts after every half-step was taken back")
    press_and_settle(d, simulation, "F5", 6)
    settled_results(d, earlier, "the same figures after six half-steps forward again")

    close_simulation(d, simulation)
    end_program(d, settings)


def flow_step_back_after_batch(d):
    """A batch of 1000 addresses, then two Ctrl+Z: back in the access before the last, which the
    batch never drew, the window shows it as a step by hand would: the processor box the
    requested address, the cache page of its slot with the slots filled so far. F5 twice brings the last access back."""
    settings, _ = open_settings(d)
    choose_run_mode(d, settings, RUN_BATCH)
    set_spin_on_line(d, settings, RUN_BATCH, 1000)
    simulation = open_simulation(d, settings)
    d.keys(simulation, "alt+p")
    d.wait_until(lambda: address_count(d) == 1000, 30, "the batch run to show 1000 addresses")
    press_and_settle(d, simulation, "ctrl+z", 2)
    d.wait_until(lambda: address_count(d) == 999, 10, "999 addresses after two steps back")

    def requested():
        return [n.name for n in d.tree(SIMULATION) if n.showing and n.name.startswith("Zahtevani naslov $")]

    d.wait_until(requested, 5, "the processor box to show the requested address after two steps back")
    # Access 999 is at $000007CE, in block 124: the last page, slots 112 to 127, holds 13 blocks.
    filled = [n for n in d.tree(SIMULATION) if n.showing and n.name.startswith(("Poln blok", "Poln in spremenjen blok"))]
    expect(len(filled) == 13, f"after two steps back the cache page shows {len(filled)} filled slots, not 13")
    press_and_settle(d, simulation, "F5", 2)
    d.wait_until(lambda: address_count(d) == 1000, 10, "1000 addresses again after two half-steps")

    close_simulation(d, simulation)
    end_program(d, settings)


def start_with_arguments(d, *arguments):
    """Starts the program with arguments, through a script that execs it, so that the process
    (and its accessible application, found by process id) is the program's own."""
    import shlex

    script = os.path.join(d.tmp, "with-arguments.sh")
    with open(script, "w") as f:
        f.write("#!/bin/sh\nexec " + " ".join(shlex.quote(a) for a in (d.program, *arguments)) + "\n")
    os.chmod(script, 0o700)
    program, d.program = d.program, script
    try:
        d.start_program()
    finally:
        d.program = program
    return d.wait_window(SETTINGS, timeout_s=10)


def flow_settings_file_argument(d):
    """A settings file named on the command line opens in the settings window: its values are in
    the controls as a screen reader reads them."""
    path = os.path.join(d.tmp, "vaja.json")
    with open(path, "w", encoding="utf-8") as f:
        f.write('{"format": "predpomnilnik-nastavitve", "version": 1, '
                '"settings": {"CacheSize": 8192, "RunMode": "rmStep", "MemAccessTime": "120"}}')
    settings = start_with_arguments(d, path)
    d.find(SETTINGS, role="label", name="Velikost predpomnilnika: 8 kb")
    d.wait_until(lambda: d.find(SETTINGS, role="radio button", name=RUN_STEP).checked, 5,
                 f"{RUN_STEP!r} selected as the file says")
    edit = d.find(SETTINGS, name="Čas dostopa do pomnilnika v ns")
    text = edit.acc.get_text(0, -1)
    expect(text == "120", f"the memory access time reads {text!r}, not the file's 120")
    end_program(d, settings)


def open_trace_through_menu(d, settings, path):
    """Alt+O and S open the trace dialog; the path typed into it loads the trace."""
    d.keys(settings, "alt+o")
    d.sync()
    d.keys(settings, "s")
    dialog = d.wait_window("Odpri sled", timeout_s=10)
    d.type_text(dialog, path)
    d.keys(dialog, "Return")
    try:
        d.wait_window_gone("Odpri sled", timeout_s=3)
    except Failure:
        # The file name's completion list took the first Enter.
        d.keys(dialog, "Return")
        d.wait_window_gone("Odpri sled", timeout_s=10)


def flow_trace_through_menu(d):
    """Alt+O and S open the trace dialog; the path typed into it loads the trace, which becomes the
    fourth, selected choice of the address group and disables the share of writes."""
    path = os.path.join(d.tmp, "vaja.trace")
    with open(path, "w") as f:
        f.write("0 10\n1 20\n0 30\n")
    settings, _ = open_settings(d)
    open_trace_through_menu(d, settings, path)
    choice = d.find(SETTINGS, role="radio button", name="iz sledi: vaja.trace")
    expect(choice.checked, "the trace's choice is not selected once the trace is loaded")
    share = d.find(SETTINGS, name="Delež pisalnih dostopov v odstotkih")
    expect(not share.enabled, "the share of writes is still enabled with a trace chosen")
    end_program(d, settings)


def flow_list_through_menu(d):
    """Alt+O and V open the address list dialog; a list with a fault names its line and column and
    leaves "V redu" disabled; a valid list becomes the selected choice "iz seznama: 3 dostopi",
    and the simulation runs its accesses by F5."""
    settings, _ = open_settings(d)
    choose_run_mode(d, settings, RUN_STEP)
    d.keys(settings, "alt+o")
    d.sync()
    d.keys(settings, "v")
    dialog = d.wait_window("Vnesi naslove", timeout_s=10)
    d.type_text(dialog, "0x10, 0x20 X")
    told = "vrstica 1, stolpec 12"
    d.wait_until(
        lambda: any(
            n.showing and n.role == "label" and told in (n.name or "")
            for n in d.tree("Vnesi naslove")
        ),
        10,
        f"a label that tells {told!r}",
    )
    ok = d.find("Vnesi naslove", role="push button", name="V redu")
    expect(not ok.enabled, "V redu is enabled while the list has a fault")
    d.keys(dialog, "BackSpace")
    d.type_text(dialog, "W, 0x10")
    d.find("Vnesi naslove", role="label", name="Seznam je veljaven: 3 dostopi.")
    d.click(d.find("Vnesi naslove", role="push button", name="V redu"), dialog)
    d.wait_window_gone("Vnesi naslove", timeout_s=10)
    choice = d.find(SETTINGS, role="radio button", name="iz seznama: 3 dostopi")
    expect(choice.checked, "the list's choice is not selected once the list is applied")
    # The window's title names the list as it names a trace.
    title = SIMULATION + " – seznam naslovov"
    d.keys(settings, "Return")
    simulation = d.wait_window(title, timeout_s=10)
    for access in range(1, 4):
        d.keys(simulation, "F5")
        d.wait_until(
            lambda: d.row_texts(title, ADDRESSES)[:1] == [str(access)], 10, f"{access} addresses"
        )
        d.keys(simulation, "F5")
        d.sync()
    hits = d.row_texts(title, HITS)
    expect(hits == ["1"], f"the hits read {hits!r}, not 1 (the third access is the first's)")
    d.keys(simulation, "Escape")
    d.wait_window_gone(title, timeout_s=10)
    end_program(d, settings)


FLOWS = {
    "step_defaults": flow_step_defaults,
    "animated_run": flow_animated_run,
    "batch_million": flow_batch_million,
    "legend_once": flow_legend_once,
    "close_every_way": flow_close_every_way,
    "accessible_names": flow_accessible_names,
    "startup": flow_startup,
    "key_storm": flow_key_storm,
    "step_back": flow_step_back,
    "step_back_after_batch": flow_step_back_after_batch,
    "settings_file_argument": flow_settings_file_argument,
    "trace_through_menu": flow_trace_through_menu,
    "list_through_menu": flow_list_through_menu,
}


class OutOfTime(Exception):
    pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("flow", choices=sorted(FLOWS))
    parser.add_argument("--slowdown", type=float, default=1.0, help="multiplies every timeout")
    parser.add_argument("--failures", default="failures", help="where screenshots of failures go")
    parser.add_argument("--budget", type=float, default=60.0, help="seconds for the whole flow")
    parser.add_argument("--locale", default="C.UTF-8", choices=sorted(DECIMAL_POINT))
    parser.add_argument("--name", help="the test's name, for its screenshot (default: the flow)")
    args = parser.parse_args()

    def out_of_time(*_):
        raise OutOfTime()

    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(int(args.budget * args.slowdown))
    name = args.name or args.flow
    with Desktop(os.path.abspath(args.program), args.slowdown, name, args.locale) as d:
        try:
            FLOWS[args.flow](d)
            signal.alarm(0)
            return 0
        except Exception as e:
            signal.alarm(0)
            if isinstance(e, Failure):
                why = str(e)
            elif isinstance(e, OutOfTime):
                why = f"the flow ran out of its {args.budget * args.slowdown:.0f} s while waiting for {d.waiting_for}"
            else:
                why = "".join(traceback.format_exception(e))
            print(f"FAILED {name}: {why}", file=sys.stderr)
            try:
                shot = d.screenshot(os.path.join(os.path.abspath(args.failures), f"{name}.png"))
                print(f"screenshot: {shot}", file=sys.stderr)
            except Exception as shot_error:  # the screenshot is a help, not the verdict
                print(f"no screenshot: {shot_error}", file=sys.stderr)
            log = d.program_log()
            if log:
                print("end of the program's output:\n" + log, file=sys.stderr)
            if "connect to display" in log:
                print(d.xvfb_state(), file=sys.stderr)
            return 1


COMPARISON = "Primerjava konfiguracij"


def app_node(d, **match):
    """The first showing object anywhere in the program whose properties equal `match`."""
    from desktop import Node

    app = d.application()
    if app is None:
        return None
    app.clear_cache()
    stack = [app]
    while stack:
        acc = stack.pop()
        if acc is None:
            continue
        node = Node(acc)
        if node.showing and all(getattr(node, k) == v for k, v in match.items()):
            return node
        stack.extend(acc.get_child_at_index(i) for i in reversed(range(node.child_count)))
    return None


def flow_compare_sweep(d):
    """The settings window's menu "Orodja" > "Primerjava konfiguracij ..." opens the comparison
    window; eleven cache sizes at 1000 sequential accesses each run on "Zaženi" (Alt+Z) and the
    first row of the table reads the smallest cache and its hit ratio, 874 hits of 1000 (a miss
    at each new 16-byte block, the first holding 7 of the accesses), with the locale's decimal
    separator; Esc closes the window, and opened again it shows the same count of accesses and
    the same table; the program ends cleanly."""
    settings, _ = open_settings(d)

    def open_comparison():
        d.click(d.find(SETTINGS, role="menu item", name="Orodja"), settings)
        # The opened menu is a window of its own, with no title: looked for in the whole program.
        item = d.wait_until(
            lambda: app_node(d, role="menu item", name="Primerjava konfiguracij ..."),
            10,
            "the menu item Primerjava konfiguracij ... in the opened menu Orodja",
        )
        d.click(item)
        return d.wait_window(COMPARISON, timeout_s=10)

    comparison = open_comparison()
    spins = [n for n in d.tree(COMPARISON) if n.showing and n.role == "spin button"]
    expect(len(spins) == 1, f"the comparison window has {len(spins)} spin edits, not one")
    d.click(spins[0], comparison)
    d.keys(comparison, "ctrl+a")
    d.type_text(comparison, "1000")
    d.keys(comparison, "Tab")
    d.wait_until(lambda: spins[0].acc.get_current_value() == 1000, 5, "1000 accesses to be set")
    d.keys(comparison, "alt+z")

    def finished():
        return [n for n in d.tree(COMPARISON) if n.role == "label" and n.name.startswith("Končano")]

    d.wait_until(finished, 30, "the comparison to end with its status reading Končano")

    def first_row():
        cells = [n for n in d.tree(COMPARISON) if n.showing and n.role == "table cell"]
        if not cells:
            return None
        top = min(n.y for n in cells)
        return [n.name for n in sorted((n for n in cells if n.y == top), key=lambda n: n.x)]

    row = d.wait_until(first_row, 10, "the cells of the results table")
    want = ["1 kb", f"0{DECIMAL_POINT[d.locale]}874"]
    expect(row[:2] == want, f"the first row of the comparison reads {row}, expected it to start {want}")
    expect(row[2].endswith(" ns"), f"the first row's average access time reads {row[2]!r}")

    d.keys(comparison, "Escape")
    d.wait_window_gone(COMPARISON, timeout_s=10)

    # The window's choices and results stay for the program's session.
    comparison = open_comparison()
    kept = d.wait_until(first_row, 10, "the cells of the kept results table")
    expect(kept == row, f"the reopened comparison's first row reads {kept}, expected {row}")
    spins = [n for n in d.tree(COMPARISON) if n.showing and n.role == "spin button"]
    expect(
        spins[0].acc.get_current_value() == 1000,
        f"the reopened comparison runs {spins[0].acc.get_current_value()} accesses, not 1000",
    )
    d.keys(comparison, "Escape")
    d.wait_window_gone(COMPARISON, timeout_s=10)
    end_program(d, settings)


FLOWS["compare_sweep"] = flow_compare_sweep


ANALYSIS = "Analiza"


def flow_analysis_window(d):
    """Four half-steps at the defaults, then F2 opens the analysis window beside the simulation
    window: the address page reads the current address, 4, and where its block may go; the
    history page lists the two accesses, the first a compulsory miss of address 2, the second a
    hit on the same block. Esc closes the analysis window alone, then the simulation closes."""
    settings, _ = open_settings(d)
    choose_run_mode(d, settings, RUN_STEP)
    simulation = open_simulation(d, settings)
    press_and_settle(d, simulation, "F5", 4)
    d.wait_until(lambda: address_count(d) == 2, 10, "2 addresses after four half-steps")
    d.keys(simulation, "F2")
    analysis = d.wait_window(ANALYSIS, timeout_s=10)
    d.find(ANALYSIS, role="label", name="Trenutni naslov: $00000004 (desetiško 4)")

    def placement():
        # At the defaults, a fully associative cache: any slot will do.
        return [n for n in d.tree(ANALYSIS) if n.showing and n.name.startswith("Blok $00000000 gre")]

    d.wait_until(placement, 5, "the sentence of where the block may go")
    # The fields of the address, each with its width: 24 address bits at the defaults.
    names = {n.name for n in d.tree(ANALYSIS) if n.showing and n.role == "label"}
    for field in ("oznaka", "indeks", "beseda v bloku", "bajt v besedi"):
        expect(field in names, f"no field {field!r} on the address page; its labels: {sorted(names)}")
    expect({"20", "3", "1"} <= names, f"the field widths 20, 3 and 1 are not all shown: {sorted(names)}")
    # Two pages on, from "Naslov" past "Zamenjava".
    d.keys(analysis, "ctrl+Tab")
    d.sync()
    d.keys(analysis, "ctrl+Tab")
    d.sync()

    def rows():
        cells = [n for n in d.tree(ANALYSIS) if n.showing and n.role == "table cell"]
        lines = {}
        for n in cells:
            lines.setdefault(n.y, []).append(n)
        return [[c.name for c in sorted(line, key=lambda c: c.x)] for _, line in sorted(lines.items())]

    seen = d.wait_until(lambda: (lambda r: r if len(r) >= 2 and r[0][:1] == ["1"] else None)(rows()),
                        10, "the two accesses in the history table")
    first, second = seen[0], seen[1]
    expect(first[:2] == ["1", "$00000002"] and "zgrešitev" in first and "obvezna" in first,
           f"the first access reads {first}, expected a compulsory miss of address 2")
    expect(second[:2] == ["2", "$00000004"] and "zadetek" in second,
           f"the second access reads {second}, expected a hit at address 4")

    d.keys(analysis, "Escape")
    d.wait_window_gone(ANALYSIS, timeout_s=10)
    d.a11y_window(SIMULATION)
    close_simulation(d, simulation)
    end_program(d, settings)


def flow_trace_to_its_end(d):
    """A trace of three accesses loaded through the menu runs in a simulation: six F5 presses
    take its three accesses, after which the step button is disabled (the address panel reads
    "Konec sledi") and further presses change nothing."""
    path = os.path.join(d.tmp, "tri.trace")
    with open(path, "w") as f:
        f.write("0 10\n1 20\n0 10\n")
    settings, _ = open_settings(d)
    choose_run_mode(d, settings, RUN_STEP)
    open_trace_through_menu(d, settings, path)
    d.find(SETTINGS, role="radio button", name="iz sledi: tri.trace")
    d.keys(settings, "Return")
    simulation = d.wait_window(SIMULATION + " – tri.trace", timeout_s=10)
    press_and_settle(d, simulation, "F5", 6)
    titled = SIMULATION + " – tri.trace"
    # The panel's text is drawn; what a screen reader sees is the step button going disabled.
    d.wait_until(lambda: not d.find(titled, role="push button", name="Korak").enabled, 10,
                 "the step button to be disabled at the end of the trace")

    def counts():
        return d.row_texts(titled, ADDRESSES)

    expect(counts() == ["3", "(1)"], f"after the trace the address count reads {counts()}")
    press_and_settle(d, simulation, "F5", 3)
    expect(counts() == ["3", "(1)"], f"presses after the end changed the count to {counts()}")
    d.keys(simulation, "Escape")
    d.wait_window_gone(SIMULATION + " – tri.trace", timeout_s=10)
    end_program(d, settings)


FLOWS["analysis_window"] = flow_analysis_window
FLOWS["trace_to_its_end"] = flow_trace_to_its_end


def flow_predict_then_see(d):
    """Predict, then see: Alt+E in the analysis window turns on "Vaja: napovej pred korakom";
    F5 in the simulation window makes the first look-up and the page "Vaja" asks about it
    ("Dostop 1: pisanje naslova $00000002."), while further presses of F5 do nothing; the fields
    typed (tag 0, offset 2) with Enter, G for a miss and Alt+B for "obvezna" answer it, all three
    right, and the simulation then shows the access; with the mode off again the next nineteen
    presses take the simulation to the default results of ten accesses."""
    settings, _ = open_settings(d)
    choose_run_mode(d, settings, RUN_STEP)
    simulation = open_simulation(d, settings)
    d.keys(simulation, "F2")
    analysis = d.wait_window(ANALYSIS, timeout_s=10)
    check = "Vaja: napovej pred korakom"
    d.keys(analysis, "alt+e")
    d.wait_until(lambda: d.find(ANALYSIS, role="check box", name=check).checked, 5,
                 "the exercise to be turned on by Alt+E")

    press_and_settle(d, simulation, "F5", 3)
    d.find(ANALYSIS, role="label", name="Dostop 1: pisanje naslova $00000002.")
    d.find(ANALYSIS, role="label", name="Kako se naslov razdeli na polja?")
    d.type_text(analysis, "0")
    d.keys(analysis, "Tab")
    d.type_text(analysis, "2")
    d.keys(analysis, "Return")
    d.find(ANALYSIS, role="label", name="Zadetek ali zgrešitev?")
    d.keys(analysis, "g")
    d.find(ANALYSIS, role="label", name="Katere vrste je zgrešitev?")
    d.keys(analysis, "alt+b")
    d.find(ANALYSIS, role="label", name="Rezultat: 3 od 3 pravilnih")
    # Drawn now; the presses made while the question was open were dropped.
    d.wait_until(lambda: address_count(d) == 1, 10, "the access to be shown once answered")

    d.keys(analysis, "alt+e")
    d.wait_until(lambda: not d.find(ANALYSIS, role="check box", name=check).checked, 5,
                 "the exercise to be turned off by Alt+E")
    press_and_settle(d, simulation, "F5", 19)
    settled_results(d, {
        ADDRESSES: ["10", "(2)"],
        HITS: ["8"],
        MEM_ACCESSES: ["4"],
        HIT_RATIO: [f"0{DECIMAL_POINT[d.locale]}800"],
        AVERAGE: ["273 ns"],
    }, "ten accesses after the exercise was turned off")
    d.keys(analysis, "Escape")
    d.wait_window_gone(ANALYSIS, timeout_s=10)
    d.a11y_window(SIMULATION)
    close_simulation(d, simulation)
    end_program(d, settings)


FLOWS["predict_then_see"] = flow_predict_then_see


HIERARCHY = "Hierarhija predpomnilnikov"


def flow_hierarchy_steps(d):
    """The settings window's menu "Orodja" > "Hierarhija predpomnilnikov ..." opens the hierarchy
    window on the settings window's cache above an L2; F5 twice takes two whole accesses, and the
    path reads the second one level by level, L1, L2 and memory; Ctrl+Z takes one back, its path
    then the first access's; Ctrl+Z again leaves no access; Esc closes the window and the program
    ends cleanly."""
    settings, _ = open_settings(d)
    d.click(d.find(SETTINGS, role="menu item", name="Orodja"), settings)
    item = d.wait_until(
        lambda: app_node(d, role="menu item", name="Hierarhija predpomnilnikov ..."),
        10,
        "the menu item Hierarhija predpomnilnikov ... in the opened menu Orodja",
    )
    d.click(item)
    hierarchy = d.wait_window(HIERARCHY, timeout_s=10)

    def path(start):
        def found():
            labels = [n.name for n in d.tree(HIERARCHY) if n.role == "label" and n.name]
            return next((name for name in labels if name.startswith(start)), None)

        return d.wait_until(found, 10, f"the path text to start {start!r}")

    expect(path("Še noben dostop."), "the new window shows no access")
    d.keys(hierarchy, "F5", "F5")
    second = path("Dostop 2 (")
    lines = second.split("\n")
    expect(
        [line.split(":")[0] for line in lines[1:]] == ["L1", "L2", "Pomnilnik"],
        f"the second access's path has the lines {lines}",
    )
    d.keys(hierarchy, "ctrl+z")
    expect(path("Dostop 1 ("), "Ctrl+Z went back to the first access")
    d.keys(hierarchy, "ctrl+z")
    expect(path("Še noben dostop."), "a second Ctrl+Z left no access")
    d.keys(hierarchy, "Escape")
    d.wait_window_gone(HIERARCHY, timeout_s=10)
    end_program(d, settings)


FLOWS["hierarchy_steps"] = flow_hierarchy_steps

if __name__ == "__main__":
    sys.exit(main())
