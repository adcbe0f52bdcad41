#!/usr/bin/env python3
"""Writes the sample schedules of the demo: WORLD.LOG, EUROPE.LOG and TROPICAL.LOG.

Every station is invented. The output is the same on every run (fixed seeds), so the
committed files can be regenerated at will:  python3 demo/make-demo-logs.py

WORLD.LOG is the big one: with English selected it lists more than 20 stations at every
half hour, and more than 100 (the most the viewer pages through) at a few evening ones.
"""
import os
import random
import sys

SLOTS = 48            # half hours of a day
OFF = "."             # an off-air cell: any character but "X" and the capitals
MULTI = "X"           # on the air whatever language is selected
MAX_FREQUENCIES = 8   # frequency lines per station
RESULT_LIMIT = 116    # the viewer keeps 120 result lines; stay below with a margin

# Broadcast bands in kHz (start, end), with a weight for how busy each is.
WORLD_BANDS = [(5900, 6200, 6), (7200, 7600, 6), (9400, 9900, 8), (11600, 12100, 8),
               (13570, 13870, 3), (15100, 15800, 6), (17480, 17900, 4), (21450, 21850, 2)]
EUROPE_BANDS = [(3955, 3995, 1), (5950, 6190, 3), (7205, 7450, 3), (9410, 9880, 2),
                (11620, 12090, 1)]
TROPICAL_BANDS = [(2310, 2495, 2), (3200, 3400, 4), (4750, 5060, 5), (5005, 5095, 1)]

SYLLABLES_FIRST = ["Al", "Bel", "Cor", "Dar", "El", "Fen", "Gal", "Hal", "Ir", "Jor", "Kel",
                   "Lor", "Mar", "Nor", "Or", "Pel", "Quen", "Ros", "Sal", "Tor", "Ul",
                   "Val", "Wen", "Yar", "Zan", "Ast", "Bren", "Cal", "Dun", "Ev"]
SYLLABLES_MIDDLE = ["a", "e", "i", "o", "u", "an", "en", "is", "or", "ar", "el", "il"]
SYLLABLES_LAST = ["dor", "via", "mar", "land", "ora", "stan", "ria", "nes", "holm", "ria",
                  "thos", "vik", "dal", "ena", "mont", "gard", "ica", "ros", "wyn", "ta"]
PATTERNS = ["Radio {}", "Voice of {}", "{} Radio", "Radio {} Intl", "{} Calling",
            "Sound of {}", "{} World Service", "Echo of {}", "{} Broadcasting",
            "Radio Free {}", "{} Shortwave", "Spirit of {}"]
SITES = ["Northmoor", "Kestrel Point", "Saltmarsh", "High Fell", "Cape Ardent", "Redwater",
         "Lantern Hill", "Osprey Flats", "Greyhaven", "Stonebridge", "Cinder Ridge",
         "Mistral Bay", "Willowmere", "Ashcombe", "Tidewater"]
POWERS = ["10 kW", "50 kW", "100 kW", "250 kW", "300 kW", "500 kW"]


def place_name(rng):
    name = rng.choice(SYLLABLES_FIRST)
    if rng.random() < 0.5:
        name += rng.choice(SYLLABLES_MIDDLE)
    return name + rng.choice(SYLLABLES_LAST)


def station_names(rng, count, fixed=()):
    """Unique invented names that fit the 21 columns of the station name field."""
    names, seen = [], set()
    for name in fixed:
        names.append(name)
        seen.add(name)
    while len(names) < count:
        name = rng.choice(PATTERNS).format(place_name(rng))
        if len(name) <= 21 and name not in seen:
            seen.add(name)
            names.append(name)
    return names


def pick_frequency(rng, bands, taken):
    weights = [w for (_, _, w) in bands]
    while True:
        low, high, _ = rng.choices(bands, weights)[0]
        khz = rng.randrange(low, high + 1, 5) if low % 5 == 0 else rng.randrange(low, high + 1)
        if khz not in taken:
            return khz


class Station:
    def __init__(self, name, remark):
        self.name = name
        self.remark = remark
        self.lines = []   # [kHz, cells]

    def on_air(self, slot, letter):
        return any(cells[slot] in (letter, MULTI) for _, cells in self.lines)


def slots_of(start, length):
    return [(start + i) % SLOTS for i in range(length)]


def place(rng, station, bands, letter, start, length):
    """Puts a broadcast on a free frequency line of the station; False when there is none."""
    wanted = slots_of(start, length)
    for _, cells in station.lines:
        if all(cells[s] == OFF for s in wanted):
            for s in wanted:
                cells[s] = letter
            return True
    if len(station.lines) >= MAX_FREQUENCIES:
        return False
    khz = pick_frequency(rng, bands, {k for k, _ in station.lines})
    cells = [OFF] * SLOTS
    for s in wanted:
        cells[s] = letter
    station.lines.append([khz, cells])
    return True


def on_air_counts(stations, letter):
    return [sum(st.on_air(s, letter) for st in stations) for s in range(SLOTS)]


def fill_to_targets(rng, stations, bands, letter, targets, max_length):
    """Adds broadcasts in `letter` until every half hour reaches its target of stations."""
    counts = on_air_counts(stations, letter)
    for _ in range(100000):
        short = [s for s in range(SLOTS) if counts[s] < targets[s]]
        if not short:
            return
        slot = rng.choice(short)
        station = rng.choice(stations)
        if station.on_air(slot, letter):
            continue
        length = rng.randint(1, max_length)
        start = (slot - rng.randrange(length)) % SLOTS
        span = slots_of(start, length)
        if any(counts[s] >= RESULT_LIMIT for s in span):
            continue
        before = [station.on_air(s, letter) for s in span]
        if place(rng, station, bands, letter, start, length):
            for s, was in zip(span, before):
                if not was:
                    counts[s] += 1
    raise SystemExit("could not reach the targets for " + letter)


def add_home_broadcasts(rng, stations, bands, languages, count_range, length_range):
    """Each station gets a few broadcasts in languages other than the one filled later.

    `languages` maps letters to weights: the big shortwave languages come up more often."""
    letters, weights = list(languages), list(languages.values())
    for station in stations:
        own = set(rng.choices(letters, weights, k=rng.randint(1, 3)))
        own = sorted(own)
        for _ in range(rng.randint(*count_range)):
            letter = rng.choice(own)
            length = rng.randint(*length_range)
            place(rng, station, bands, letter, rng.randrange(SLOTS), length)


def make_stations(rng, names):
    return [Station(name, "{}, {}".format(rng.choice(SITES), rng.choice(POWERS)))
            for name in names]


def ruler():
    return ":UTC   " + " ".join("{:02d}".format(h) for h in range(24))


def frequency_line(khz, cells):
    grid = " ".join(cells[2 * h] + cells[2 * h + 1] for h in range(24))
    return "{:<6} {}".format(khz, grid)


def write_log(path, title, about, stations):
    lines = [": " + title,
             ": Sample schedule of invented stations for the TORV18 viewer, to try it out",
             ": and to copy from: edit it with Alt-F10 in the viewer.",
             ":"] + [": " + text for text in about] + [
             ":",
             ": A station line has the name in columns 1 to 21 (the rest is notes), then",
             ": come its frequency lines, then a line starting with ~ closes the block.",
             ": A frequency line has the frequency in kHz in columns 1 to 6 and, from",
             ": column 8, two cells for each UTC hour (h:00 and h:30): X is on the air",
             ": in any language, a capital letter is on the air in that language (the",
             ": letters are named in CONFIG.TRV), a dot is off the air.",
             ":"]
    for number, station in enumerate(stations):
        if number % 20 == 0:
            lines += ([":"] if number else []) + [ruler()]
        lines.append("{:<21}  {}".format(station.name, station.remark))
        for khz, cells in sorted(station.lines):
            lines.append(frequency_line(khz, cells))
        lines.append("~")
    # The last line of a schedule is never read: end with the marker the builder stops at.
    lines.append("=End=")
    with open(path, "w", newline="") as out:
        out.write("".join(line + "\r\n" for line in lines))


def profile(base, swing, peaks):
    """Target stations per half hour: a daily wave, and peaks at given half hours."""
    targets = []
    for s in range(SLOTS):
        # Quietest around 04:00 UTC, busiest in the European evening.
        phase = abs(((s - 8) % SLOTS) - 24) / 24.0
        targets.append(int(base + swing * (1 - phase)))
    for s, value in peaks.items():
        targets[s] = value
    return targets


def world(folder):
    rng = random.Random(1818)
    fixed = ["Radio Meridian", "Voice of the Fjords", "Radio Tidewater", "Radio Polar Lights"]
    stations = make_stations(rng, station_names(rng, 150, fixed))
    others = dict.fromkeys("BDGHIJKLMNOPQTUVWYZ", 1)
    others.update({"A": 4, "C": 5, "F": 3, "R": 3, "S": 3, "K": 2, "P": 2})
    add_home_broadcasts(rng, stations, WORLD_BANDS, others, (2, 5), (2, 8))
    # A few services carry several languages at once (marked X).
    for station in rng.sample(stations, 6):
        place(rng, station, WORLD_BANDS, MULTI, rng.randrange(SLOTS), rng.randint(2, 6))
    # English: more than 20 stations at every half hour, more than 100 at 19:00-20:30.
    targets = profile(24, 36, {38: 108, 39: 112, 40: 106, 41: 103})
    fill_to_targets(rng, stations, WORLD_BANDS, "E", targets, 6)
    rng.shuffle(stations)
    write_log(os.path.join(folder, "WORLD.LOG"), "WORLD.LOG - world band stations",
              ["With English (E) selected, 25 to 60 stations are on the air at most half",
               "hours, and more than 100 between 19:00 and 21:00 UTC, so the viewer's",
               "five pages fill up. Other languages have fewer broadcasts."], stations)
    return stations


def europe(folder):
    rng = random.Random(1987)
    stations = make_stations(rng, station_names(rng, 24, ["Radio Alpenglow",
                                                          "Baltic Lighthouse Radio"]))
    add_home_broadcasts(rng, stations, EUROPE_BANDS, dict.fromkeys("DFINGRSPT", 1), (3, 6), (2, 8))
    fill_to_targets(rng, stations, EUROPE_BANDS, "E", profile(3, 6, {}), 3)
    write_log(os.path.join(folder, "EUROPE.LOG"), "EUROPE.LOG - European stations",
              ["A smaller schedule: German, French, Italian, Dutch, Greek, Russian,",
               "Spanish, Portuguese, Turkish and a little English."], stations)
    return stations


def tropical(folder):
    rng = random.Random(4750)
    stations = make_stations(rng, station_names(rng, 18, ["Radio Selva Alta"]))
    # Tropical band stations are mostly on the air in the evening and night, local time.
    add_home_broadcasts(rng, stations, TROPICAL_BANDS, {"S": 3, "P": 2, **dict.fromkeys("WYQOBHML", 1)}, (2, 4), (4, 12))
    for station in rng.sample(stations, 2):
        place(rng, station, TROPICAL_BANDS, MULTI, rng.randrange(SLOTS), 8)
    fill_to_targets(rng, stations, TROPICAL_BANDS, "E", profile(1, 3, {}), 2)
    write_log(os.path.join(folder, "TROPICAL.LOG"), "TROPICAL.LOG - tropical band stations",
              ["Stations on the 120, 90, 75 and 60 metre bands: Spanish, Portuguese,",
               "Swahili, Yoruba, Quechua, Oromo, Bengali, Hindi, Malay and Lao."], stations)
    return stations


def report(name, stations):
    counts = on_air_counts(stations, "E")
    lines = sum(len(st.lines) for st in stations)
    print("{}: {} stations, {} frequency lines; English on the air per half hour: "
          "min {}, max {}, above 20 at {} of 48, above 100 at {}".format(
              name, len(stations), lines, min(counts), max(counts),
              sum(c > 20 for c in counts), sum(c > 100 for c in counts)), file=sys.stderr)


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    report("WORLD.LOG", world(folder))
    report("EUROPE.LOG", europe(folder))
    report("TROPICAL.LOG", tropical(folder))


if __name__ == "__main__":
    main()
