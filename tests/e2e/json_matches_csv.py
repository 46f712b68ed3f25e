#!/usr/bin/env python3
"""Checks JSON Lines exports against comma-separated exports of the same run.

Usage: json_matches_csv.py CSV_FILE JSONL_FILE [CSV_FILE JSONL_FILE ...]

Each CSV file must have its header line (HO). Every line of the JSON file
must be one JSON object whose keys are the header's names in order (repeated
names included) and whose values are the CSV fields of the same line. The
CSV writer blanks bytes below 32, so those are compared blanked. Prints one
line per problem and exits 1 when there is any.
"""
import json
import sys


def csv_lines(path):
    data = open(path, 'rb').read().decode('latin-1')
    lines = data.split('\r\n')
    if lines and lines[-1] == '':
        lines.pop()
    return lines


def check(csv_path, json_path, problems):
    lines = csv_lines(csv_path)
    if not lines:
        problems.append(f'{csv_path}: no header line')
        return
    header = lines[0].split(',')
    raw = open(json_path, 'rb').read()
    json_lines = raw.split(b'\r\n')
    if json_lines[-1] != b'':
        problems.append(f'{json_path}: the last line does not end with CR LF')
    else:
        json_lines.pop()
    if len(json_lines) != len(lines) - 1:
        problems.append(f'{json_path}: {len(json_lines)} objects for {len(lines) - 1} CSV rows')
    for n, (row, line) in enumerate(zip(lines[1:], json_lines), start=1):
        try:
            pairs = json.loads(line.decode('ascii'), object_pairs_hook=list)
        except (ValueError, UnicodeDecodeError) as e:
            problems.append(f'{json_path}:{n}: not a JSON line: {e}')
            continue
        fields = row.split(',')
        keys = [k for k, _ in pairs]
        values = [''.join(' ' if ord(c) < 32 else c for c in v) for _, v in pairs]
        if keys != header[:len(keys)] or len(keys) != min(len(header), len(fields)):
            problems.append(f'{json_path}:{n}: keys {keys[:5]}... are not the header {header[:5]}...')
        elif values != fields[:len(values)]:
            problems.append(f'{json_path}:{n}: values differ from the CSV row')


def main(argv):
    problems = []
    for i in range(1, len(argv) - 1, 2):
        check(argv[i], argv[i + 1], problems)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
