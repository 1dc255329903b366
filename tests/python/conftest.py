"""Paths the tests of the korva90 module share, as CTest hands them over."""
import os
import pathlib

import pytest

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent


@pytest.fixture
def examples():
    return pathlib.Path(os.environ.get("KORVA_EXAMPLES", ROOT / "examples"))


@pytest.fixture
def test_data():
    return pathlib.Path(os.environ.get("KORVA_TEST_DATA", ROOT / "tests" / "data"))


@pytest.fixture
def program():
    path = os.environ.get("KORVA_BINARY")
    if not path:
        pytest.skip("KORVA_BINARY names no korva90 program")
    return path
