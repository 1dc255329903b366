"""korva90.read_profile, search_peaks and reduce."""
import csv
import subprocess

import numpy as np
import pytest

import korva90


def test_read_profile_gives_the_points_and_what_the_file_says(test_data):
    x, y, sigma, meta = korva90.read_profile(test_data / "pattern" / "cubic_cu_doublets.raw")
    assert isinstance(x, np.ndarray) and isinstance(y, np.ndarray)
    assert x.shape == y.shape == (1250,) and sigma is None
    assert np.all(np.diff(x) > 0) and np.all(y >= 0)
    assert meta["format"] == "xylib bruker_raw" and meta["points"] == 1250
    assert meta["wavelengths"] == [1.5406, 1.54443]
    assert meta["x_unit"] == "2theta"


def test_search_peaks_on_the_points_finds_the_peaks_of_the_file(test_data, program, tmp_path):
    raw = test_data / "pattern" / "cubic_cu_doublets.raw"
    x, y, sigma, _ = korva90.read_profile(raw)
    found = korva90.search_peaks(x, y, sigma, anode="Cu")
    table = tmp_path / "peaks.csv"
    subprocess.run([program, "index", str(raw), "--anode", "Cu", "--peaks-only", "--peaks",
                    str(table)], check=True, capture_output=True)
    with open(table, newline="") as f:
        rows = list(csv.DictReader(line for line in f if not line.startswith("#")))
    assert found["peaks_found"] == len(rows) == 3
    for peak, row in zip(found["peaks"], rows):
        assert peak["two_theta"] == pytest.approx(float(row["2theta"]), abs=1e-5)
        assert peak["height"] == pytest.approx(float(row["intensity"]), rel=1e-6)
    assert found["profile"]["file"] is None and found["profile"]["format"] == "arrays"
    assert found["parameters"]["kalpha2"] == "fit"
    assert found["parameters"]["wavelength_source"] == "anode"
    assert found["parameters"]["wavelength_note"] == "--anode Cu"
    # The options narrow the search as the command's do.
    second = found["peaks"][1]["two_theta"]
    low = korva90.search_peaks(x, y, anode="Cu", range=(None, second - 0.5), max_peaks=1)
    assert len(low["peaks"]) == 1
    assert low["peaks"][0]["two_theta"] == pytest.approx(found["peaks"][0]["two_theta"], abs=0.001)
    assert low["peaks_used"] == 1
    # Without a wavelength, Cu K-alpha-1 is assumed and no K-alpha-2 fitted.
    plain = korva90.search_peaks(x, y)
    assert plain["parameters"]["kalpha2"] == "none"
    assert plain["parameters"]["wavelength"] == pytest.approx(1.5405981)


@pytest.mark.parametrize("call, kind, message", [
    (lambda: korva90.read_profile("/nonexistent.raw"), OSError,
     'cannot open the profile "/nonexistent.raw": No such file or directory'),
    (lambda: korva90.read_profile("/"), OSError, "it is a directory"),
    (lambda: korva90.search_peaks([1, 2, 3], [1, 2]), ValueError, "one value for each point"),
    (lambda: korva90.search_peaks(np.arange(10.0), np.ones(10), card="X=1"), ValueError,
     'unknown option "card"'),
    (lambda: korva90.search_peaks(np.arange(100.0), np.ones(100), min_significance=0.5),
     ValueError, "--min-significance"),
    (lambda: korva90.reduce([3, 4, 5, 90, 90]), ValueError, "expected six numbers"),
    (lambda: korva90.reduce([3, 4, 500, 90, 90, 90]), ValueError,
     "reduce: edge c must lie between 0.001 and 200 A, got 500.0"),
    (lambda: korva90.reduce([3, 4, 5, 120, 120, 120]), ValueError, "make no cell"),
])
def test_errors_raise_with_the_one_line_message(call, kind, message):
    with pytest.raises(kind) as caught:
        call()
    assert type(caught.value) is kind and message in str(caught.value)


def test_reduce_gives_the_reduced_form():
    # The primitive rhombohedral cell of a face-centred cubic lattice, a = 4.
    r = korva90.reduce([2 * 2 ** 0.5, 2 * 2 ** 0.5, 2 * 2 ** 0.5, 60, 60, 60])
    assert r["found"] and r["reduced_form"] == 1 and r["lattice"] == "CUBIC F"
    assert r["conventional_cell"]["a"] == pytest.approx(4.0, abs=1e-5)
    assert r["conventional_cell"]["alpha"] == 90.0


def test_reduce_agrees_with_the_reduction_of_an_index_run(examples):
    accepted = korva90.index(file=examples / "monoclinic_peaks.xy",
                             no_recheck=True)["problems"][0]["accepted_cell"]
    c = accepted["cell"]
    r = korva90.reduce([c["a"], c["b"], c["c"], c["alpha"], c["beta"], c["gamma"]])
    assert r == accepted["reduction"]
    assert r["reduced_form"] == 34 and r["lattice"] == "MONOCLINIC P"
