#!/usr/bin/env python3
"""Times fosk on the benchmark suite and on the programs of bench/programs,
checks every normal form, and compares the times with Maude's.

The suite comes from the shared generator; programs with a Maude module are
checked against Maude's normal form, the others against a known answer or
their .out file. Expects the release build in build/ (see the README) and
Maude (bench/setup.sh installs it).
"""
import argparse
import math
import re
import resource
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
OWN_PROGRAMS = REPO / 'bench' / 'programs'
PROMPT = 'fosk> '
STACK_OVERFLOW = 'Fatal error: stack overflow'
# Linux adds the memory of the process that spawns a child to the child's
# ru_maxrss, so peak memory is read by GNU time, whose own footprint is small.
GNU_TIME = '/usr/bin/time'

# Normal forms that follow from the suite's programs themselves, for those
# that Maude cannot reduce: the size N of NAME-N and the input give them.
KNOWN_NORMAL_FORMS = {
    'deep': lambda size, expression: expression,
    'evenodd': lambda size, expression: 'true' if size % 2 == 0 else 'false',
}


@dataclass
class Program:
    name: str
    rules: Path
    expression: Path
    maude: Path = None
    expected: Path = None

    @property
    def family(self):
        return self.name.rsplit('-', 1)[0]

    @property
    def size(self):
        return int(self.name.rsplit('-', 1)[1])


@dataclass
class MaudeRun:
    completed: bool
    cpu_ms: float = None   # its own report for the rewrites, when it got that far
    wall_ms: float = None
    normal_form: str = None


@dataclass
class Measurement:
    program: Program
    fosk_ms: float = None
    reduce_ms: float = None
    max_rss_kib: int = None
    steps: int = None
    rewrites: int = None
    maude: MaudeRun = None
    check: str = ''
    failures: list = field(default_factory=list)


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--gen', type=Path, default=REPO.parent / 'shared' / 'bench' / 'gen.py',
                        help='the suite generator (default: ../shared/bench/gen.py from the repo root)')
    parser.add_argument('--build', type=Path, default=REPO / 'build',
                        help='the release build folder (default: build/)')
    parser.add_argument('--repeat', type=int, default=5,
                        help='timed runs per program; the median is reported (default: 5)')
    parser.add_argument('--only', nargs='+', metavar='NAME',
                        help='run only these programs: a name such as fib-25, or a family such as fib')
    parser.add_argument('--markdown', type=Path, metavar='FILE',
                        help='also write the table as Markdown to FILE')
    parser.add_argument('--maude', default='maude', help='the Maude executable (default: maude)')
    parser.add_argument('--timeout', type=float, default=600,
                        help='seconds one run may take (default: 600)')
    return parser.parse_args()


def generate_suite(gen, folder):
    subprocess.run([sys.executable, str(gen), str(folder)], check=True)
    programs = []
    for rules in sorted(folder.glob('*.rules')):
        maude = rules.with_suffix('.maude')
        programs.append(Program(rules.stem, rules, rules.with_suffix('.in'),
                                maude=maude if maude.exists() else None))
    return sorted(programs, key=lambda p: (p.family, p.size))


def own_programs():
    return [Program(rules.stem, rules, rules.with_suffix('.in'), expected=rules.with_suffix('.out'))
            for rules in sorted(OWN_PROGRAMS.glob('*.rules'))]


def selected(programs, names):
    if not names:
        return programs
    chosen = [p for p in programs if p.name in names or p.family in names]
    unknown = set(names) - {p.name for p in chosen} - {p.family for p in chosen}
    if unknown:
        sys.exit('run.py: no program named %s' % ', '.join(sorted(unknown)))
    return chosen


def maude_to_fosk(text):
    """Maude's f(a, b) written as fosk's (f a b)."""
    tokens = re.findall(r'[^\s(),]+|[(),]', text)
    out = []
    for i, token in enumerate(tokens):
        if token == '(':
            continue
        if token == ',':
            out.append(' ')
        elif token == ')':
            out.append(')')
        elif i + 1 < len(tokens) and tokens[i + 1] == '(':
            out.append('(' + token + ' ')
        else:
            out.append(token)
    return ''.join(out)


def maude_normal_form(output):
    """The term after 'result SORT:', over its continuation lines."""
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.startswith('result '):
            term = [line.split(': ', 1)[1]]
            for continuation in lines[i + 1:]:
                if not continuation[:1].isspace():
                    break
                term.append(continuation)
            return maude_to_fosk(' '.join(term))
    return None


def maude_cpu_ms(output):
    found = re.search(r'^rewrites: \d+ in (\d+)ms cpu', output, re.MULTILINE)
    return float(found.group(1)) if found else None


def timed_run(command, timeout, stdin, stdout, stderr):
    """Wall time in milliseconds and exit status. A blocking wait: the polling
    of subprocess's own time-out would round the times up to its steps."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdin=stdin, stdout=stdout, stderr=stderr)
    killer = threading.Timer(timeout, process.kill)
    killer.start()
    try:
        status = process.wait()
    finally:
        killer.cancel()
    return (time.perf_counter() - start) * 1000, status


def run_maude(args, module, folder):
    output_path = folder / 'maude.out'
    with open(output_path, 'wb') as stdout:
        wall_ms, status = timed_run([args.maude, '-no-banner', str(module)], args.timeout,
                                    subprocess.DEVNULL, stdout, subprocess.STDOUT)
    output = output_path.read_text()
    completed = status == 0 and STACK_OVERFLOW not in output
    return MaudeRun(completed, maude_cpu_ms(output), wall_ms,
                    maude_normal_form(output) if completed else None)


def reference_normal_form(args, module):
    """Maude's normal form with no limit on its stack: only for checking."""
    def unlimited_stack():
        resource.setrlimit(resource.RLIMIT_STACK, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
    try:
        done = subprocess.run([args.maude, '-no-banner', str(module)], stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=args.timeout,
                              preexec_fn=unlimited_stack)
    except subprocess.TimeoutExpired:
        return None
    return maude_normal_form(done.stdout) if done.returncode == 0 else None


def summarize_maude(runs):
    completed = all(run.completed for run in runs)
    cpu = [run.cpu_ms for run in runs if run.cpu_ms is not None]
    return MaudeRun(completed, statistics.median(cpu) if cpu else None,
                    statistics.median(run.wall_ms for run in runs) if completed else None,
                    runs[0].normal_form if completed else None)


def run_fosk(args, program, output_path):
    """One run of the real binary: its wall time, exit status and standard output."""
    with open(program.expression, 'rb') as stdin, open(output_path, 'wb') as stdout:
        wall_ms, status = timed_run([str(args.build / 'fosk'), str(program.rules)], args.timeout,
                                    stdin, stdout, subprocess.DEVNULL)
    return wall_ms, status, output_path.read_text()


def fosk_max_rss_kib(args, program, folder):
    report = folder / 'max_rss'
    with open(program.expression, 'rb') as stdin:
        subprocess.run([GNU_TIME, '-f', '%M', '-o', str(report), str(args.build / 'fosk'), str(program.rules)],
                       stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=args.timeout)
    return int(report.read_text().split()[-1])


def fosk_reduction(args, program):
    """Steps, root rewrites and the processor milliseconds of the reduction alone."""
    done = subprocess.run([str(args.build / 'bench' / 'fosk_stats'), str(program.rules), str(program.expression)],
                          capture_output=True, text=True, timeout=args.timeout, check=True)
    counts = dict(line.split() for line in done.stdout.splitlines())
    return int(counts['steps']), int(counts['rewrites']), float(counts['cpu_seconds']) * 1000


def expected_normal_form(args, measurement):
    """The normal form to compare with, and where it comes from."""
    program = measurement.program
    if program.expected:
        return program.expected.read_text().rstrip('\n'), 'out file'
    if measurement.maude and measurement.maude.completed:
        return measurement.maude.normal_form, 'Maude'
    if program.family in KNOWN_NORMAL_FORMS:
        expression = program.expression.read_text().strip()
        return KNOWN_NORMAL_FORMS[program.family](program.size, expression), 'known'
    if program.maude:
        return reference_normal_form(args, program.maude), 'Maude, larger stack'
    return None, 'nothing'


def result_failures(status, output, expected, source):
    if status != 0:
        return ['fosk ended with status %d' % status]
    if expected is None:
        return ['no normal form to compare with (%s)' % source]
    if output != PROMPT + expected + '\n' + PROMPT:
        return ['the normal form differs from the %s one' % source]
    return []


def measure(args, program, folder):
    print('%s ...' % program.name, file=sys.stderr, flush=True)
    measurement = Measurement(program)
    # The two engines take turns, so that a busy spell of the machine falls
    # on both alike.
    runs, reductions, maude_runs = [], [], []
    for _ in range(args.repeat):
        runs.append(run_fosk(args, program, folder / 'fosk.out'))
        reductions.append(fosk_reduction(args, program))
        if program.maude:
            maude_runs.append(run_maude(args, program.maude, folder))
    if program.maude:
        measurement.maude = summarize_maude(maude_runs)
    measurement.fosk_ms = statistics.median(wall for wall, _, _ in runs)
    expected, source = expected_normal_form(args, measurement)
    _, status, output = runs[0]
    measurement.failures = result_failures(status, output, expected, source)
    if any(run[1:] != runs[0][1:] for run in runs):
        measurement.failures.append('the runs disagree')
    measurement.check = 'WRONG' if measurement.failures else 'ok (%s)' % source
    measurement.max_rss_kib = fosk_max_rss_kib(args, program, folder)
    measurement.steps, measurement.rewrites, _ = reductions[0]
    measurement.reduce_ms = statistics.median(ms for _, _, ms in reductions)
    return measurement


def cpu_ratio(m):
    """The two engines' own times to the normal form, without start-up, reading or writing."""
    if m.maude and m.maude.completed and m.maude.cpu_ms:
        return m.reduce_ms / m.maude.cpu_ms
    return None


def wall_ratio(m):
    if m.maude and m.maude.completed:
        return m.fosk_ms / m.maude.wall_ms
    return None


def milliseconds(value):
    return '%.1f' % value if value < 100 else '%.0f' % value


def maude_columns(m):
    """Maude's cpu and wall time, or why there are none."""
    if m.maude is None:
        return ['no peer', 'no peer']
    cpu = '<1' if m.maude.cpu_ms == 0 else (milliseconds(m.maude.cpu_ms) if m.maude.cpu_ms else '-')
    if not m.maude.completed:
        return [cpu, 'stack overflow']
    return [cpu, milliseconds(m.maude.wall_ms)]


def ratio_text(m, ratio):
    value = ratio(m)
    if value is not None:
        return '%.2f' % value
    if ratio is cpu_ratio and m.maude and m.maude.completed:
        return '>%.0f' % m.reduce_ms  # Maude's report rounds to whole milliseconds
    return '-'


HEADER = ['program', 'fosk ms', 'fosk reduce ms', 'Maude cpu ms', 'Maude wall ms', 'fosk/Maude cpu', 'fosk/Maude wall',
          'steps', 'root rewrites', 'fosk max RSS MiB', 'result']


def table_rows(measurements):
    rows = []
    for m in measurements:
        rows.append([m.program.name, milliseconds(m.fosk_ms), milliseconds(m.reduce_ms), *maude_columns(m),
                     ratio_text(m, cpu_ratio), ratio_text(m, wall_ratio),
                     '{:,}'.format(m.steps), '{:,}'.format(m.rewrites),
                     '%.1f' % (m.max_rss_kib / 1024), m.check])
    rows.append(geometric_mean_row(measurements))
    return rows


def geometric_mean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else None


def geometric_mean_row(measurements):
    cpu = [r for r in map(cpu_ratio, measurements) if r is not None]
    wall = [r for r in map(wall_ratio, measurements) if r is not None]
    def text(values):
        mean = geometric_mean(values)
        return '-' if mean is None else '%.2f (%d)' % (mean, len(values))
    return ['geometric mean (of n)', '', '', '', '', text(cpu), text(wall), '', '', '', '']


FOOTNOTE = ("Times are medians. fosk ms: wall time of the whole `fosk` process (start-up, reading, "
            "reduction, writing). fosk reduce ms: processor time of the reduction alone. Maude cpu ms: "
            "Maude's own report for the rewrites (whole milliseconds; <1 is shown for 0, and such programs "
            "stay out of the cpu mean). fosk/Maude cpu compares the two times to the normal form (fosk "
            "reduce ms over Maude cpu ms), fosk/Maude wall the whole processes. Stack overflow: Maude ends "
            "with \"Fatal error: stack overflow\"; the geometric means cover only the programs Maude "
            "completes.")


def plain_table(rows):
    widths = [max(len(row[i]) for row in [HEADER] + rows) for i in range(len(HEADER))]
    def line(row):
        return '  '.join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip()
    return '\n'.join([line(HEADER), line(['-' * w for w in widths])] + [line(row) for row in rows])


def markdown_table(rows):
    def line(row):
        return '| ' + ' | '.join(row) + ' |'
    right = ['---'] + ['---:'] * (len(HEADER) - 2) + ['---']
    return '\n'.join([line(HEADER), line(right)] + [line(row) for row in rows]) + '\n\n' + FOOTNOTE + '\n'


def require_tools(args, programs):
    missing = [path for path in (args.build / 'fosk', args.build / 'bench' / 'fosk_stats')
               if not path.exists()]
    if missing:
        sys.exit('run.py: %s missing; build first: cmake -S . -B build -DCMAKE_BUILD_TYPE=Release '
                 '&& cmake --build build -j 8' % ', '.join(map(str, missing)))
    if not Path(GNU_TIME).exists():
        sys.exit('run.py: %s missing; run bench/setup.sh' % GNU_TIME)
    if any(p.maude for p in programs) and subprocess.run(['sh', '-c', 'command -v "$1"', 'sh', args.maude],
                                                         stdout=subprocess.DEVNULL).returncode != 0:
        sys.exit('run.py: %s missing; run bench/setup.sh' % args.maude)


def main():
    args = parse_arguments()
    with tempfile.TemporaryDirectory(prefix='fosk-bench-') as temporary:
        folder = Path(temporary)
        programs = selected(generate_suite(args.gen, folder / 'suite') + own_programs(), args.only)
        require_tools(args, programs)
        measurements = [measure(args, program, folder) for program in programs]
    rows = table_rows(measurements)
    print(plain_table(rows))
    if args.markdown:
        args.markdown.write_text(markdown_table(rows))
    failures = [(m.program.name, f) for m in measurements for f in m.failures]
    for name, failure in failures:
        print('FAILED %s: %s' % (name, failure), file=sys.stderr)
    print('%d passed, %d failed' % (len(measurements) - len({n for n, _ in failures}),
                                    len({n for n, _ in failures})))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
