"""The answer's CIF file, read back with gemmi's CIF parser."""
import json
import subprocess

import gemmi
import pytest


def run(program, tmp_path, inputs, *options):
    subprocess.run([program, "index", *map(str, inputs), "-o", str(tmp_path) + "/", *options],
                   check=True, capture_output=True)


def test_cif_holds_the_answer_of_the_json(examples, program, tmp_path):
    run(program, tmp_path, [examples / "y2o3_peaks.csv"], "--wave", "1.54056",
        "--cif", str(tmp_path / "y.cif"), "--json", str(tmp_path / "y.json"))
    answer = json.loads((tmp_path / "y.json").read_text())["problems"][0]["answer"]
    doc = gemmi.cif.read_file(str(tmp_path / "y.cif"))
    assert len(doc) == 1
    block = doc.sole_block()
    assert block.name == "y2o3_peaks"
    assert block.find_value("_space_group_Bravais_type") == answer["bravais_lattice"] == "cI"
    assert block.find_value("_space_group_crystal_system") == "cubic"
    # The cell with its e.s.d.s: the JSON's numbers to the digits written.
    a = block.find_value("_cell_length_a")
    assert a.endswith(")")
    assert gemmi.cif.as_number(a) == pytest.approx(answer["cell"]["a"], abs=1e-4)
    esd = float(a[a.index("(") + 1:-1]) * 10 ** -len(a[a.index(".") + 1:a.index("(")])
    assert esd == pytest.approx(answer["cell_esd"]["a"], rel=0.2)
    assert gemmi.cif.as_number(block.find_value("_cell_volume")) == pytest.approx(
        answer["cell"]["volume"], rel=1e-4)
    assert gemmi.cif.as_number(block.find_value("_diffrn_radiation_wavelength")) == pytest.approx(
        1.54056)
    # The zero refined with the cell.
    assert gemmi.cif.as_number(block.find_value("_pd_calib_2theta_offset")) == pytest.approx(
        answer["zero_deg"], abs=1e-3)
    # Every observed line in the peak loop; the indexed ones with their
    # indices, each allowed by the body-centring.
    peaks = block.find("_pd_peak_", ["id", "2theta_centroid", "d_spacing"])
    assert len(peaks) == len(answer["lattice_lines"])
    refl = block.find("_refln_", ["index_h", "index_k", "index_l"])
    indexed = [l for l in answer["lattice_lines"] if l["indexed"]]
    assert len(refl) == len(indexed)
    for row, line in zip(refl, indexed):
        hkl = [int(row[i]) for i in range(3)]
        assert hkl == line["hkl"]
        assert sum(hkl) % 2 == 0
    # The first space-group hint, said to come from the absences.
    hints = json.loads((tmp_path / "y.json").read_text())["problems"][0]["space_group_hints"]
    assert gemmi.cif.as_string(block.find_value("_space_group_name_H-M_alt")) == hints[0]["symbol"]
    assert hints[0]["symbol"] == "I a -3"
    assert "# from the absences, not determined\n_space_group_name_H-M_alt" in (
        tmp_path / "y.cif").read_text()


def test_series_writes_one_cif_per_file(examples, program, tmp_path):
    inputs = [examples / "y2o3_peaks.csv", examples / "monoclinic_peaks.xy"]
    run(program, tmp_path, inputs, "--cif", str(tmp_path / "cif") + "/")
    names = sorted(p.name for p in (tmp_path / "cif").iterdir())
    assert names == ["monoclinic_peaks.cif", "y2o3_peaks.cif"]
    block = gemmi.cif.read_file(str(tmp_path / "cif" / "monoclinic_peaks.cif")).sole_block()
    assert block.find_value("_space_group_Bravais_type") == "mC"
    assert gemmi.cif.as_number(block.find_value("_cell_angle_beta")) > 90
