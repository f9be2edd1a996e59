/*
 * Holds four constant coefficient sets for the drift shaping filter, each listed in
 * DriftCoefficients field order, and returns a reference to one of them by sample-rate band. The
 * sets live for the whole program, so a returned reference stays valid; NoiseSource copies the set
 * it is given.
 */
#include "dsp/sources/drift_coefficients.h"

namespace kelvara {

namespace {

// Each line holds a section's gain and middle coefficient, then its two
// feedback coefficients.
// clang-format off
constexpr DriftCoefficients kDesignedFor48k{
    0.0005097386697755995, -1.9999990351302714,  // section 1 gain, mid
    0.018519943505510266,  -1.9999998688606206,  // section 2
    0.059566173827249234,  -1.9999999287126333,  // section 3
    -1.9999691983001595,   0.9999691988520034,   // section 1 feedback
    -1.999977969023795,    0.9999779714524891,   // section 2
    -1.9999921176738924,   0.999992121920208,    // section 3
};

// Each doubling of the rate pulls the feedback a2 values closer to 1: section 1 goes from
// 0.9999692 at 48k to 0.9999846 here.
constexpr DriftCoefficients kDesignedFor96k{
    0.0005097425027735213, -1.9999997587825242,
    0.018520045050986925,  -1.9999999672151543,
    0.05956629039548798,   -1.9999999821781578,
    -1.9999845991694527,   0.9999845993074145,
    -1.9999889850584083,   0.999988985665585,
    -1.9999960598907627,   0.9999960609523438,
};

constexpr DriftCoefficients kDesignedFor192k{
    0.0005097444423362958, -1.9999999396956285,
    0.018520095935882216,  -1.9999999918037883,
    0.05956634886696974,   -1.9999999955445393,
    -1.9999922995895694,   0.9999922996240598,
    -1.9999944926658328,   0.9999944928176278,
    -1.9999980302088365,   0.9999980304742323,
};

constexpr DriftCoefficients kDesignedFor384k{
    0.0005097454178837143, -1.999999984923907,
    0.01852012140636937,   -1.999999997950947,
    0.05956637814955137,   -1.999999998886135,
    -1.9999961497959953,   0.9999961498046179,
    -1.9999972463670739,   0.9999972464050227,
    -1.9999990151702824,   0.9999990152366313,
};

// clang-format on

}  // namespace

// The thresholds are strict: 44100 and 48000 get the 48k set, exactly 50000 gets the 96k set, and
// 200000 or higher gets the 384k set. NaN fails every test, so it also gets the 384k set.
const DriftCoefficients& driftCoefficientsFor(double sampleRate) {
  if (sampleRate < 50000.0) {
    return kDesignedFor48k;
  }
  if (sampleRate < 100000.0) {
    return kDesignedFor96k;
  }
  if (sampleRate < 200000.0) {
    return kDesignedFor192k;
  }
  return kDesignedFor384k;
}

}  // namespace kelvara
