#pragma once

namespace kestrune::test {

// True when the tests run in CI (CI=true), which gives them what they need
// (root to mount a volume, a console of their own): there a test that cannot
// set up its real case must fail, not skip.
bool RunsInCi();

}  // namespace kestrune::test

// A test whose real case cannot be set up here (missing says why) is skipped
// visibly, and fails in CI, so that its case can never go untried there unnoticed.
#define KESTRUNE_SKIP_UNLESS(available, missing)                                                  \
    if (available) {                                                                             \
    } else if (::kestrune::test::RunsInCi())                                                     \
        GTEST_FAIL() << "CI=true, but " << (missing) << ": the real case of this test was never " \
                        "tried";                                                                 \
    else                                                                                         \
        GTEST_SKIP() << (missing)
