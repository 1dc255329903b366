"""korva90.index: the command's JSON as a dict, for files and for arrays."""
import csv
import json
import subprocess
import threading
import time

import numpy as np
import pytest

import korva90

WAVE = 1.54056


def y2o3_columns(examples):
    with open(examples / "y2o3_peaks.csv", newline="") as f:
        rows = [r for r in csv.reader(f) if r and not r[0].startswith("#")]
    header, values = rows[0], np.array(rows[1:], dtype=float)
    assert header == ["2Theta", "d", "Intensity"]
    return values[:, 0], values[:, 1], values[:, 2]


def command_json(program, tmp_path, peaks, *options):
    subprocess.run([program, "index", str(peaks), "-o", str(tmp_path / "run"), "--json",
                    str(tmp_path / "run.json"), *options], check=True, capture_output=True)
    return json.loads((tmp_path / "run.json").read_text())


def test_file_gives_the_commands_json_and_its_screen(examples, program, tmp_path, capfd,
                                                     monkeypatch):
    monkeypatch.chdir(tmp_path)
    peaks = examples / "y2o3_peaks.csv"
    expected = command_json(program, tmp_path, peaks, "--wave", "1.54056")
    before = set(tmp_path.iterdir())
    result = korva90.index(file=peaks, wavelength=WAVE)
    screen = result.pop("screen")
    assert result == expected
    # Nothing written, nothing printed.
    assert set(tmp_path.iterdir()) == before
    assert capfd.readouterr() == ("", "")
    assert screen.startswith(" PEAK LIST " + str(peaks) + ": LINES 4-23")
    assert "\n RESULT: CUBIC I (cI) A=10.60" in screen
    for gone in ("DAVRIN", "VAX/VMS", "OPTIMIZED CODE", " ***** ", "SHOULD NOT BE INCLUDED"):
        assert gone not in screen


def test_arrays_give_the_answer_of_the_file(examples, program, tmp_path):
    two_theta, d, intensity = y2o3_columns(examples)
    expected = command_json(program, tmp_path, examples / "y2o3_peaks.csv", "--wave", "1.54056")
    result = korva90.index(two_theta=two_theta, intensity=intensity, wavelength=WAVE)
    assert result["input_file"] is None and result["peak_list"]["file"] is None
    assert result["peak_list"]["lines_used"] == 20
    assert result["screen"].startswith(
        " PEAKS GIVEN AS ARRAYS: 20 VALUES OF 2theta WITH INTENSITIES, WAVELENGTH 1.54056 A")
    assert result["problems"][0]["answer"] == expected["problems"][0]["answer"]

    # The same lines as d, in any order, as a plain list.
    by_d = korva90.index(d=list(d[::-1]), wavelength=WAVE, no_recheck=True)
    answer = by_d["problems"][0]["answer"]
    assert answer["system"] == "cubic"
    assert answer["cell"]["a"] == pytest.approx(10.60, abs=0.01)
    assert by_d["peak_list"]["unit"] == "d"


def test_options_are_the_commands(examples, program, tmp_path):
    peaks = examples / "monoclinic_peaks.xy"
    expected = command_json(program, tmp_path, peaks, "--card", "MONO=0, MERIT=5",
                            "--no-recheck", "--cem", "12.5")
    result = korva90.index(file=str(peaks), card="MONO=0, MERIT=5", no_recheck=True, cem=12.5,
                           tric=False)
    del result["screen"]
    assert result == expected
    parameters = result["problems"][0]["parameters"]
    assert (parameters["MONO"], parameters["MERIT"], parameters["CEM"]) == (0, 5, 12.5)


def test_output_options_write_their_files(examples, tmp_path):
    result = korva90.index(file=examples / "y2o3_peaks.csv", o=str(tmp_path / "y"),
                           json=str(tmp_path / "y.json"), no_recheck=True)
    assert sorted(p.name for p in tmp_path.iterdir()) == ["y.json", "y.lis", "y.short"]
    screen = result.pop("screen")
    assert result == json.loads((tmp_path / "y.json").read_text())
    assert f" LISTINGS: {tmp_path / 'y.lis'} (FULL)" in screen


@pytest.mark.parametrize("call, kind, message", [
    (dict(), ValueError, "index: give the lines as one of two_theta, d or file"),
    (dict(two_theta=[10, 20, 30]), ValueError, "two_theta: 3 distinct lines; at least 4 are needed"),
    (dict(two_theta=[10, 20, 200, 30, 40]), ValueError,
     "two_theta:3: 2theta = 200 is outside the physical range (0 to 180 degrees)"),
    (dict(two_theta=[10, 20, 30, 40], intensity=[1, 2]), ValueError,
     "two_theta: 2 intensities for 4 positions"),
    (dict(two_theta=[[10, 20], [30, 40]]), ValueError, "two_theta: expected a one-dimensional"),
    (dict(two_theta="abc"), ValueError, "two_theta: expected a sequence of numbers"),
    (dict(two_theta=[10, 20, 30, 40], unit="d"), ValueError, "two_theta are given as arrays"),
    (dict(file="/nonexistent/peaks.csv"), OSError,
     'cannot open the peak list "/nonexistent/peaks.csv": No such file or directory'),
    (dict(two_theta=[10, 20, 30, 40], colour=2), ValueError, 'unknown option "--colour'),
    (dict(two_theta=[10, 20, 30, 40], card="NIX=x"), ValueError,
     'index: --card "NIX=x": the value of NIX is not a number: "x"'),
    (dict(two_theta=[10, 20, 30, 40], wavelength=50), ValueError, "--wave"),
    (dict(two_theta=[10, 20, 30, 40], peaks_only=True), ValueError, "korva90.search_peaks"),
    (dict(two_theta=[10, 20, 30, 40], o="/nonexistent/dir/y"), OSError,
     'cannot open full listing "/nonexistent/dir/y.lis"'),
])
def test_errors_raise_with_the_one_line_message(call, kind, message):
    with pytest.raises(kind) as caught:
        korva90.index(**call)
    assert type(caught.value) is kind
    assert message in str(caught.value)
    assert "\n" not in str(caught.value)


def test_classic_input_file_is_refused(examples):
    with pytest.raises(ValueError, match="is a classic input file"):
        korva90.index(file=examples / "y2o3_cubic.dat")


def test_warnings_go_to_pythons_warnings():
    lines = [16.7043, 20.5342, 29.1750, 31.5608, 33.8068, 35.9229, 37.9395, 39.8644]
    with pytest.warns(UserWarning, match="1 duplicate line merged"):
        korva90.index(two_theta=lines + [lines[2]], wavelength=WAVE, no_recheck=True)


def test_threads_index_in_parallel(examples):
    # A run of some 0.15 s: the triclinic trials without the recheck.
    peaks = examples / "monoclinic_peaks.xy"
    options = dict(file=peaks, tric=True, no_recheck=True)
    alone = korva90.index(**options)
    spans, results = [None, None], [None, None]

    def work(k):
        start = time.perf_counter()
        results[k] = korva90.index(**options)
        spans[k] = (start, time.perf_counter())

    workers = [threading.Thread(target=work, args=(k,)) for k in range(2)]
    ticks = []
    for w in workers:
        w.start()
    while any(w.is_alive() for w in workers):
        ticks.append(time.perf_counter())
    for w in workers:
        w.join()
    assert results == [alone, alone]
    # Both runs were in flight at once, and this thread ran meanwhile: with
    # the GIL held, no tick could fall in the middle of a run.
    both = (max(s[0] for s in spans), min(s[1] for s in spans))
    assert both[0] < both[1]
    middle = (both[0] + (both[1] - both[0]) / 3, both[1] - (both[1] - both[0]) / 3)
    assert any(middle[0] <= t <= middle[1] for t in ticks)
