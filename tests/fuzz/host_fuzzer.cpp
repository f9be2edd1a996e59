/*
 * Drives one seeded sequence of host actions against a freshly loaded plug-in and returns the
 * first promise the plug-in breaks. runSequence builds a HostFuzzer, and its run loop calls act
 * once per step. act rolls a number and picks one action method. Each action calls begin to note
 * and optionally trace its description, then calls the plug-in, then checks guard bytes or output
 * finiteness. The sample rate, block size and parameter values the host last set are shared
 * between actions and decide which checks apply and what a failure reports. After the steps,
 * recover restores sane settings and requires the audio to come back.
 */
#include "tests/fuzz/host_fuzzer.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "host/vst2/plugin_host.h"
#include "shell/vendor_requests.h"
#include "tests/fuzz/crash_report.h"
#include "tests/fuzz/guarded_buffer.h"

namespace fuzz {
namespace {

using vst::VstInt32;
using vst::VstIntPtr;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();
// Smallest positive normal float, not the most negative value.
constexpr float kMin = std::numeric_limits<float>::min();
// Smallest positive denormal, below kMin.
constexpr float kTiniest = std::numeric_limits<float>::denorm_min();
// Highest index used for in-range parameter picks: indices 0 to 22, so changeEveryParameter sets
// 23 values.
constexpr VstInt32 kLastParameter = 22;
// Upper bound on frames per processed block; frameCount never exceeds it.
constexpr VstInt32 kMaxFrames = 8192;

// Bytes each text request may use, terminator included.
std::size_t textBound(VstInt32 opcode) {
  // A nonzero result marks a text request. Callers size the guarded buffer from it and check it
  // with textViolation.
  switch (opcode) {
    case vst::effGetParamName: return 24;
    case vst::effGetParamLabel:
    case vst::effGetParamDisplay: return 9;
    case vst::effGetProgramName:
    case vst::effGetProgramNameIndexed: return 24;
    case vst::effGetVendorString:
    case vst::effGetProductString: return 64;
    case vst::effGetEffectName: return 32;  // the interface's size for effect names
    default: return 0;
  }
}

// Holds exactly the opcodes for which textBound is nonzero, so askText never gets a zero-size
// buffer.
constexpr VstInt32 kTextOpcodes[] = {vst::effGetParamName,          vst::effGetParamLabel,
                                     vst::effGetParamDisplay,       vst::effGetProgramName,
                                     vst::effGetProgramNameIndexed, vst::effGetVendorString,
                                     vst::effGetProductString,      vst::effGetEffectName};

// Requests whose pointer brings a terminated string to the plug-in.
bool readsString(VstInt32 opcode) {
  return opcode == vst::effSetProgramName || opcode == vst::effCanDo ||
         opcode == vst::effString2Parameter;
}

// Any other pointer gets this much room: more than the largest record the
// interface passes that way (pin and parameter properties).
constexpr std::size_t kRecordBytes = 256;

// A host that sticks to its word: the rates at which output must stay finite
// for finite input.
bool saneRate(float rate) { return rate >= 8000.0f && rate <= 384000.0f; }

// One row of the table that turns opcode numbers into readable failure text.
struct OpcodeName {
  VstInt32 opcode;
  const char* name;
};
constexpr OpcodeName kOpcodeNames[] = {
    {vst::effOpen, "effOpen"},
    {vst::effClose, "effClose"},
    {vst::effSetProgram, "effSetProgram"},
    {vst::effGetProgram, "effGetProgram"},
    {vst::effSetProgramName, "effSetProgramName"},
    {vst::effGetProgramName, "effGetProgramName"},
    {vst::effGetParamLabel, "effGetParamLabel"},
    {vst::effGetParamDisplay, "effGetParamDisplay"},
    {vst::effGetParamName, "effGetParamName"},
    {vst::effSetSampleRate, "effSetSampleRate"},
    {vst::effSetBlockSize, "effSetBlockSize"},
    {vst::effMainsChanged, "effMainsChanged"},
    {vst::effEditGetRect, "effEditGetRect"},
    {vst::effEditOpen, "effEditOpen"},
    {vst::effEditClose, "effEditClose"},
    {vst::effEditIdle, "effEditIdle"},
    {vst::effIdentify, "effIdentify"},
    {vst::effGetChunk, "effGetChunk"},
    {vst::effSetChunk, "effSetChunk"},
    {vst::effProcessEvents, "effProcessEvents"},
    {vst::effCanBeAutomated, "effCanBeAutomated"},
    {vst::effString2Parameter, "effString2Parameter"},
    {vst::effGetProgramNameIndexed, "effGetProgramNameIndexed"},
    {vst::effGetInputProperties, "effGetInputProperties"},
    {vst::effGetOutputProperties, "effGetOutputProperties"},
    {vst::effGetPlugCategory, "effGetPlugCategory"},
    {vst::effSetSpeakerArrangement, "effSetSpeakerArrangement"},
    {vst::effSetBypass, "effSetBypass"},
    {vst::effGetEffectName, "effGetEffectName"},
    {vst::effGetVendorString, "effGetVendorString"},
    {vst::effGetProductString, "effGetProductString"},
    {vst::effGetVendorVersion, "effGetVendorVersion"},
    {vst::effVendorSpecific, "effVendorSpecific"},
    {vst::effCanDo, "effCanDo"},
    {vst::effGetTailSize, "effGetTailSize"},
    {vst::effGetParameterProperties, "effGetParameterProperties"},
    {vst::effGetVstVersion, "effGetVstVersion"},
    {vst::effEditKeyDown, "effEditKeyDown"},
    {vst::effEditKeyUp, "effEditKeyUp"},
    {vst::effSetEditKnobMode, "effSetEditKnobMode"},
    {vst::effStartProcess, "effStartProcess"},
    {vst::effStopProcess, "effStopProcess"},
    {vst::effSetProcessPrecision, "effSetProcessPrecision"},
};

// Linear scan of kOpcodeNames; an unlisted opcode such as 1000 comes out as "opcode 1000".
std::string opcodeName(VstInt32 opcode) {
  for (const OpcodeName& known : kOpcodeNames) {
    if (known.opcode == opcode) return known.name;
  }
  return "opcode " + std::to_string(opcode);
}

// %.9g keeps nine significant digits, enough to tell any two floats apart in a report; NaN and
// infinities print as printf spells them.
std::string show(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// Order matters: signal() casts a number from 0 to kHugeBurst to this type, and kSignalNames is
// indexed by it. kHugeBurst must stay last and the names must stay aligned.
enum class Signal {
  kSilence,
  kNoise,
  kSine,
  kDc,
  kNaN,
  kInf,
  kNegInf,
  kHuge1e10,
  kHuge1e20,
  kHuge1e38,
  kFloatMax,
  kDenormals,
  kHostileMix,
  kHugeBurst,
};
constexpr const char* kSignalNames[] = {"silence",
                                        "noise",
                                        "sine",
                                        "dc",
                                        "NaN",
                                        "+inf",
                                        "-inf",
                                        "+-1e10",
                                        "+-1e20",
                                        "+-1e38",
                                        "+-FLT_MAX",
                                        "denormals",
                                        "noise with hostile samples",
                                        "noise with one huge sample"};

// processBlock casts uniform(0, 3) to this type, so it needs exactly four entries, aligned with
// kLayoutNames.
enum class Layout { kSeparate, kInPlace, kCrossed, kSharedInput };
constexpr const char* kLayoutNames[] = {"separate buffers", "in place", "in place crossed",
                                        "one input buffer for both channels"};

class HostFuzzer {
 public:
  HostFuzzer(const std::string& pluginPath, const SequenceOptions& options)
      : options_(options), plugin_(pluginPath), rng_(options.seed) {
    // Values read right after loading become the defaults that recover writes back.
    for (VstInt32 i = 0; i < plugin_.numParams(); ++i) defaults_.push_back(plugin_.getParameter(i));
    values_ = defaults_;
  }

  // step_ is a member so begin and failure can read it. A failure at step_ reports step_ + 1 as
  // the replay count, the number of steps that reaches it again. After the loop step_ equals
  // steps, which recover uses for its replay count.
  std::optional<FuzzFailure> run() {
    for (step_ = 0; step_ < options_.steps; ++step_) {
      if (std::string what = act(); !what.empty()) return failure(what, step_ + 1);
    }
    // step_ == steps: the closing return to sane settings.
    if (std::string what = recover(); !what.empty()) return failure(what, options_.steps);
    // Notes effClose as the current action, with the full step count, once the closing check has
    // passed.
    begin("effClose", options_.steps);
    return std::nullopt;
  }

 private:
  // --- the seed's stream of choices; own arithmetic, so that a seed means
  // the same sequence with any standard library.
  std::uint64_t bits() { return rng_(); }
  // Inclusive range via modulo. For example, uniform(-1, 24) gives -1 + bits() % 26. hi must not
  // be below lo.
  long long uniform(long long lo, long long hi) {
    return lo + static_cast<long long>(bits() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  // The top 53 bits times 2^-53 give a double in [0, 1).
  double unit() { return static_cast<double>(bits() >> 11) * 0x1p-53; }
  bool chance(double p) { return unit() < p; }
  template <class T, std::size_t N>
  T pick(const T (&choices)[N]) {
    return choices[uniform(0, static_cast<long long>(N) - 1)];
  }
  // Any 32-bit pattern, so NaNs, infinities and denormals come out as often as their share of bit
  // patterns.
  float anyFloat() { return std::bit_cast<float>(static_cast<std::uint32_t>(bits())); }

  // 70% of the time an index just around the 23 parameters (-1 to 24). Otherwise an extreme value
  // or one of the two vendor request indices.
  VstInt32 awkwardIndex() {
    if (chance(0.7)) return static_cast<VstInt32>(uniform(-1, 24));
    static constexpr VstInt32 kOdd[] = {INT_MIN,
                                        INT_MAX,
                                        1 << 30,
                                        -2,
                                        -1000,
                                        kelvara::kRequestValueInUnits,
                                        kelvara::kRequestSnapshot};
    return pick(kOdd);
  }
  // Half the time a small value from -2 to 30, otherwise extremes, including values beyond 32
  // bits.
  VstIntPtr awkwardValue() {
    if (chance(0.5)) return static_cast<VstIntPtr>(uniform(-2, 30));
    static constexpr VstIntPtr kOdd[] = {-1,        INT_MAX,      INT_MIN,    1 << 30,
                                         1LL << 40, -(1LL << 40), INTPTR_MAX, INTPTR_MIN};
    return pick(kOdd);
  }
  // 10% random bits. Otherwise zero, signs, NaN, infinities, denormals, huge values and common
  // sample rates.
  float awkwardFloat() {
    if (chance(0.1)) return anyFloat();
    static constexpr float kOdd[] = {0.0f,     -0.0f,  kNaN,  kInf,   -kInf,    -1.0f,
                                     1.0f,     0.5f,   1e20f, -1e20f, 44100.0f, 48000.0f,
                                     96000.0f, 1e-40f, kMax,  -kMax,  1e13f,    kMin};
    return pick(kOdd);
  }
  // Roll 0 to 99: 40% extremes, 30% in [0, 1), 10% exactly 0 or 1, 12% in [-2, 3) from unit()*5-2,
  // and 8% random bits.
  float parameterValue() {
    const long long roll = uniform(0, 99);
    if (roll < 40) {
      static constexpr float kOdd[] = {kNaN,   -kNaN, kInf,  -kInf, 1e-40f, -1e-40f, kTiniest,
                                       -0.05f, 1.5f,  10.0f, 1e13f, -1e20f, 0.0f,    -0.0f,
                                       1.0f,   0.5f,  kMax,  -kMax, kMin,   2.0f,    -1.0f};
      return pick(kOdd);
    }
    if (roll < 70) return static_cast<float>(unit());
    if (roll < 80) return chance(0.5) ? 1.0f : 0.0f;  // switches count only at exactly 1
    if (roll < 92) return static_cast<float>(unit() * 5.0 - 2.0);
    return anyFloat();
  }

  // --- one action per step, described before it is taken.
  void begin(const std::string& action, int replaySteps) {
    // The action is noted before the plug-in is called, so whatever noteAction records describes
    // the call still in progress.
    action_ = action;
    noteAction(options_.seed, step_, replaySteps, action_);
    if (options_.trace) {
      std::fprintf(stderr, "seed %llu step %d: %s\n",
                   static_cast<unsigned long long>(options_.seed), step_, action_.c_str());
    }
  }
  // During the run, replaying needs the steps up to and including this one.
  void begin(const std::string& action) { begin(action, step_ + 1); }

  FuzzFailure failure(const std::string& what, int replaySteps) const {
    // Carries the description from the most recent begin, which is the action whose check failed.
    return {options_.seed, step_, replaySteps, action_, what};
  }

  // Weights out of 100: opcode 24, text 12, one parameter 16, all parameters 4, read 2, process
  // level 4, sample rate 5, block size 3, suspend or resume 2, process 26, recover 2. Each action
  // returns an empty string when no promise broke.
  std::string act() {
    const long long roll = uniform(0, 99);
    if (roll < 24) return sendOpcode();
    if (roll < 36) return askText();
    if (roll < 52) return changeParameter();
    if (roll < 56) return changeEveryParameter();
    if (roll < 58) return readParameter();
    if (roll < 62) return changeProcessLevel();
    if (roll < 67) return changeSampleRate();
    if (roll < 70) return changeBlockSize();
    if (roll < 72) return suspendOrResume();
    if (roll < 98) return processBlock();
    return recover();
  }

  std::string sendOpcode() {
    // Opcodes outside the 0 to 80 range drawn below.
    static constexpr VstInt32 kOddOpcodes[] = {-1, 81, 100, 1000, INT_MAX, INT_MIN};
    VstInt32 opcode = vst::effClose;
    // effClose is redrawn until another opcode comes up, because the plug-in must stay open for
    // later steps.
    while (opcode == vst::effClose) {  // the host's last word, said once at the end
      opcode = chance(0.92) ? static_cast<VstInt32>(uniform(0, 80)) : pick(kOddOpcodes);
    }
    VstInt32 index = awkwardIndex();
    VstIntPtr value = awkwardValue();
    const float opt = awkwardFloat();
    const bool withBuffer = chance(0.7);

    // Default room for a pointer argument; the branches below narrow or fill it.
    std::size_t bound = kRecordBytes;
    std::string text;  // what the pointer brings to the plug-in
    // Most vendor-specific calls carry one of two known request indices instead of a random index.
    if (opcode == vst::effVendorSpecific && chance(0.6)) {
      if (chance(0.5)) {
        index = kelvara::kRequestValueInUnits;
        // The value-in-units request takes a parameter index in value and writes one float, so the
        // buffer is exactly float-sized.
        value = awkwardIndex();
        bound = sizeof(float);
      } else {
        index = kelvara::kRequestSnapshot;
        const std::string paths[] = {"", options_.scratchFolder + "/editor.png",
                                     "/nonexistent-kelvara-fuzz-folder/editor.png"};
        // Without a scratch folder the path stays empty; with one, it may be empty, writable or in
        // a folder that does not exist.
        text = options_.scratchFolder.empty() ? "" : pick(paths);
      }
    } else if (textBound(opcode) != 0) {
      bound = textBound(opcode);
    } else if (opcode == vst::effEditGetRect || opcode == vst::effGetChunk) {
      // Pointer-sized, since these requests write a pointer through ptr.
      bound = sizeof(void*);  // the plug-in hands back a pointer
    } else if (readsString(opcode)) {
      // Up to 255 bytes, each from 1 to 255: no embedded zero, and always shorter than
      // kRecordBytes.
      text.resize(static_cast<std::size_t>(uniform(0, 255)));
      for (char& c : text) c = static_cast<char>(uniform(1, 255));
    }
    // True only for the opcodes in textBound. Vendor-specific calls get a textBound of 0, so their
    // buffers are judged by guardViolation.
    const bool isText = textBound(opcode) != 0 && bound == textBound(opcode);
    // Text buffers get a nonzero fill byte and the others zeros. textViolation and guardViolation
    // then judge what the plug-in wrote.
    GuardedBuffer buffer(bound, isText ? 0xA5 : 0);
    if (!text.empty()) buffer.holdString(text);

    std::ostringstream what;
    what << opcodeName(opcode) << " index " << index << " value " << static_cast<long long>(value)
         << " opt " << show(opt) << " ptr ";
    if (withBuffer) {
      what << bound << "-byte buffer";
      if (!text.empty()) what << " holding a " << text.size() << "-byte string";
    } else {
      what << "null";
    }
    begin(what.str());

    plugin_.dispatch(opcode, index, value, withBuffer ? buffer.data() : nullptr, opt);
    // effSetSampleRate carries the rate in opt. Tracking it keeps the finiteness check in
    // processBlock tied to what the plug-in was last told.
    if (opcode == vst::effSetSampleRate) pluginRate_ = opt;
    // With a null pointer there is no buffer to check.
    if (!withBuffer) return {};
    return isText ? buffer.textViolation() : buffer.guardViolation();
  }

  std::string askText() {
    const VstInt32 opcode = pick(kTextOpcodes);
    // 80% of requests use a valid parameter index from 0 to 22.
    const VstInt32 index =
        chance(0.8) ? static_cast<VstInt32>(uniform(0, kLastParameter)) : awkwardIndex();
    // Only the indexed program-name request gets a nonzero value.
    const VstIntPtr value = opcode == vst::effGetProgramNameIndexed ? awkwardValue() : 0;
    GuardedBuffer buffer(textBound(opcode), 0xA5);
    begin(opcodeName(opcode) + " index " + std::to_string(index) + " value " +
          std::to_string(value) + " into " + std::to_string(buffer.bound()) + " bytes");
    plugin_.dispatch(opcode, index, value, buffer.data());
    return buffer.textViolation();
  }

  std::string changeParameter() {
    const VstInt32 index =
        chance(0.85) ? static_cast<VstInt32>(uniform(0, kLastParameter)) : awkwardIndex();
    const float value = parameterValue();
    begin("setParameter " + std::to_string(index) + " = " + show(value));
    plugin_.setParameter(index, value);
    // remember ignores indices outside the plug-in's parameter count, so awkward indices leave
    // values_ untouched.
    remember(index, value);
    return {};
  }

  std::string changeEveryParameter() {
    float values[kLastParameter + 1];
    // The whole list goes into the description before any call, so a crash midway still reports
    // every value.
    std::string what = "setParameter 0 to 22 =";
    for (float& v : values) {
      v = parameterValue();
      what += " " + show(v);
    }
    begin(what);
    for (VstInt32 i = 0; i <= kLastParameter; ++i) {
      plugin_.setParameter(i, values[i]);
      remember(i, values[i]);
    }
    return {};
  }

  std::string readParameter() {
    const VstInt32 index = awkwardIndex();
    begin("getParameter " + std::to_string(index));
    // The result is discarded; a crash or sanitizer report is the only thing this step can reveal.
    plugin_.getParameter(index);
    return {};
  }

  std::string changeProcessLevel() {
    // Realtime and offline appear twice, so each is drawn twice as often as the other valid
    // levels.
    static constexpr VstInt32 kLevels[] = {vst::kVstProcessLevelUnknown,
                                           vst::kVstProcessLevelUser,
                                           vst::kVstProcessLevelRealtime,
                                           vst::kVstProcessLevelRealtime,
                                           vst::kVstProcessLevelPrefetch,
                                           vst::kVstProcessLevelOffline,
                                           vst::kVstProcessLevelOffline,
                                           -1,
                                           5,
                                           INT_MAX,
                                           INT_MIN};
    const VstInt32 level = pick(kLevels);
    begin("host answers process level " + std::to_string(level));
    plugin_.setProcessLevel(level);
    return {};
  }

  std::string changeSampleRate() {
    static constexpr float kSane[] = {8000.0f,  11025.0f, 22050.0f,  44100.0f,  48000.0f,
                                      88200.0f, 96000.0f, 176400.0f, 192000.0f, 384000.0f};
    static constexpr float kInsane[] = {0.0f,   -0.0f, -1.0f,    -44100.0f, kNaN,
                                        kInf,   -kInf, kTiniest, 1e-30f,    1.0f,
                                        100.0f, 1e6f,  1e9f,     1e20f,     kMax};
    // 60% of the time a rate the host may rely on, otherwise zero, negatives, NaN, infinities or
    // huge values.
    const float rate = chance(0.6) ? pick(kSane) : pick(kInsane);
    const bool suspended = chance(0.5);
    begin(std::string(suspended ? "suspend, " : "") + "setSampleRate " + show(rate) +
          (suspended ? ", resume" : ""));
    if (suspended) plugin_.suspend();
    plugin_.setSampleRate(rate);
    // Stored even when insane, so processBlock skips its finiteness check until a sane rate is set
    // again.
    pluginRate_ = rate;
    if (suspended) plugin_.resume();
    return {};
  }

  std::string changeBlockSize() {
    static constexpr VstInt32 kSizes[] = {0,    1,    2,    3,    64,   128,  256, 512,
                                          1024, 2048, 4096, 8192, 8191, 4097, -1,  INT_MAX};
    const VstInt32 size =
        chance(0.3) ? static_cast<VstInt32>(uniform(0, kMaxFrames)) : pick(kSizes);
    begin("setBlockSize " + std::to_string(size));
    plugin_.setBlockSize(size);
    // frameCount reuses this only while it lies from 0 to kMaxFrames.
    hostBlockSize_ = size;
    return {};
  }

  std::string suspendOrResume() {
    // May repeat the current state, so suspending or resuming twice in a row is also exercised.
    const bool resume = chance(0.5);
    begin(resume ? "resume" : "suspend");
    if (resume) {
      plugin_.resume();
    } else {
      plugin_.suspend();
    }
    return {};
  }

  VstInt32 frameCount() {
    // 40% of the time the block size the host announced, if it is a usable count.
    if (chance(0.4) && hostBlockSize_ >= 0 && hostBlockSize_ <= kMaxFrames) return hostBlockSize_;
    const long long roll = uniform(0, 9);
    if (roll < 4) return static_cast<VstInt32>(uniform(0, 64));
    if (roll < 7) {
      // A power of two from 1 to 8192, off by one either way, then clamped. For example, 2^13+1 =
      // 8193 becomes 8192, and 2^0-1 = 0 stays 0.
      const long long n = (1LL << uniform(0, 13)) + uniform(-1, 1);
      return static_cast<VstInt32>(std::clamp<long long>(n, 0, kMaxFrames));
    }
    return static_cast<VstInt32>(uniform(0, kMaxFrames));
  }

  Signal signal() {
    const long long roll = uniform(0, 99);
    // Noise, sine, hostile mix and huge burst get 45% between them. The last 45% spreads over all
    // 14 kinds, these four included.
    if (roll < 25) return Signal::kNoise;
    if (roll < 35) return Signal::kSine;
    if (roll < 45) return Signal::kHostileMix;
    if (roll < 55) return Signal::kHugeBurst;
    return static_cast<Signal>(uniform(0, static_cast<long long>(Signal::kHugeBurst)));
  }

  float hostileSample() {
    static constexpr float kHostile[] = {kNaN,   -kNaN, kInf,   -kInf, 1e10f, -1e10f, 1e20f,
                                         -1e20f, 1e38f, -1e38f, kMax,  -kMax, 1e-40f, -kTiniest};
    return pick(kHostile);
  }
  float noise() { return static_cast<float>(unit() * 2.0 - 1.0); }
  float alternating(float magnitude) { return chance(0.5) ? magnitude : -magnitude; }

  void fill(Signal kind, float* samples, VstInt32 frames) {
    // w runs up to about pi radians per sample, up to the Nyquist rate; phase covers a full turn.
    // Both are drawn for every kind.
    const double w = unit() * 3.14159, phase = unit() * 6.28318;
    for (VstInt32 i = 0; i < frames; ++i) {
      float& s = samples[i];
      switch (kind) {
        case Signal::kSilence: s = 0.0f; break;
        case Signal::kNoise: s = noise(); break;
        case Signal::kSine: s = static_cast<float>(std::sin(w * i + phase)); break;
        case Signal::kDc: s = 1.0f; break;
        case Signal::kNaN: s = kNaN; break;
        case Signal::kInf: s = kInf; break;
        case Signal::kNegInf: s = -kInf; break;
        case Signal::kHuge1e10: s = alternating(1e10f); break;
        case Signal::kHuge1e20: s = alternating(1e20f); break;
        case Signal::kHuge1e38: s = alternating(1e38f); break;
        case Signal::kFloatMax: s = alternating(kMax); break;
        case Signal::kDenormals:
          // The mask keeps sign and mantissa and clears the exponent, giving a denormal or a
          // signed zero.
          s = std::bit_cast<float>(static_cast<std::uint32_t>(bits()) & 0x807FFFFFu);
          break;
        case Signal::kHostileMix: s = chance(0.05) ? hostileSample() : noise(); break;
        case Signal::kHugeBurst: s = noise(); break;
      }
    }
    // The burst is noise with one sample replaced by a huge value at a random frame.
    if (kind == Signal::kHugeBurst && frames > 0) {
      static constexpr float kHuge[] = {1e20f, -1e20f, 1e38f, -1e38f, kMax};
      samples[uniform(0, frames - 1)] = pick(kHuge);
    }
  }

  void remember(VstInt32 index, float value) {
    if (index >= 0 && index < static_cast<VstInt32>(values_.size())) values_[index] = value;
  }

  // The parameters the host last set outside 0 to 1, for the failure report.
  std::string outOfRange() const {
    std::string list;
    for (std::size_t i = 0; i < values_.size(); ++i) {
      if (!(values_[i] >= 0.0f && values_[i] <= 1.0f)) {
        list += (list.empty() ? "" : ", ") + std::to_string(i) + " = " + show(values_[i]);
      }
    }
    return list.empty() ? "every parameter within 0 to 1" : "parameters outside 0 to 1: " + list;
  }

  static bool allFinite(const float* samples, VstInt32 frames) {
    for (VstInt32 i = 0; i < frames; ++i) {
      if (!std::isfinite(samples[i])) return false;
    }
    return true;
  }

  std::string processBlock() {
    const VstInt32 frames = frameCount();
    const auto layout = static_cast<Layout>(uniform(0, 3));
    vst::AEffect* effect = plugin_.effect();
    // The accumulating entry point is called straight through the effect, and only when the
    // plug-in provides it.
    const bool accumulating = chance(0.1) && effect->process != nullptr;
    const Signal kinds[2] = {signal(), signal()};
    const auto n = static_cast<std::size_t>(frames);
    // Exact sizes: a plug-in that strays past the block meets the sanitizer.
    std::unique_ptr<float[]> in[2] = {std::make_unique<float[]>(n), std::make_unique<float[]>(n)};
    // make_unique<float[]> value-initialises to zero, so accumulating process adds to silence in
    // the separate layout.
    std::unique_ptr<float[]> out[2] = {std::make_unique<float[]>(n), std::make_unique<float[]>(n)};
    for (int c = 0; c < 2; ++c) fill(kinds[c], in[c].get(), frames);

    float* inputs[2] = {in[0].get(), in[1].get()};
    float* outputs[2] = {out[0].get(), out[1].get()};
    // In-place layouts make the outputs the input buffers, and crossed swaps them. Shared input
    // feeds the left buffer to both channels, so the right signal is never heard.
    switch (layout) {
      case Layout::kSeparate: break;
      case Layout::kInPlace: outputs[0] = inputs[0], outputs[1] = inputs[1]; break;
      case Layout::kCrossed: outputs[0] = inputs[1], outputs[1] = inputs[0]; break;
      case Layout::kSharedInput: inputs[1] = inputs[0]; break;
    }
    // Judged on the pointers actually passed, so with shared input only the left buffer counts.
    const bool finiteInput = allFinite(inputs[0], frames) && allFinite(inputs[1], frames);

    std::ostringstream what;
    what << (accumulating ? "process" : "processReplacing") << " " << frames << " frames, "
         << kLayoutNames[static_cast<int>(layout)] << ", left "
         << kSignalNames[static_cast<int>(kinds[0])];
    // With one shared input buffer the right signal is never passed, so it is left out of the
    // description.
    if (layout != Layout::kSharedInput) {
      what << ", right " << kSignalNames[static_cast<int>(kinds[1])];
    }
    begin(what.str());

    if (accumulating) {
      effect->process(effect, inputs, outputs, frames);
    } else {
      plugin_.processReplacing(inputs, outputs, frames);
    }

    // No promise holds for non-finite input or for a rate outside 8 kHz to 384 kHz.
    if (!finiteInput || !saneRate(pluginRate_)) return {};
    // outputs may point at input buffers, so this reads whatever the plug-in wrote, wherever it
    // wrote it.
    for (int c = 0; c < 2; ++c) {
      for (VstInt32 i = 0; i < frames; ++i) {
        if (!std::isfinite(outputs[c][i])) {
          return "finite input gave output " + show(outputs[c][i]) + " at frame " +
                 std::to_string(i) + (c == 0 ? " left" : " right") + " (sample rate " +
                 show(pluginRate_) + "; " + outOfRange() + ")";
        }
      }
    }
    return {};
  }

  // The host comes back to its senses: a usual rate, the realtime level, every
  // parameter at its initial value, and full-scale noise. After a second the
  // output must be finite, bounded and audible again.
  std::string recover() {
    static constexpr float kRates[] = {44100.0f, 48000.0f};
    const float rate = pick(kRates);
    begin("host returns to sample rate " + show(rate) +
              ", block size 512, realtime level, initial parameters; then full-scale noise",
          step_ == options_.steps ? options_.steps : step_ + 1);
    // Rate and block size change while suspended; resume comes after parameters are restored.
    plugin_.suspend();
    plugin_.setSampleRate(rate);
    pluginRate_ = rate;
    plugin_.setBlockSize(kRecoveryBlock);
    hostBlockSize_ = kRecoveryBlock;
    plugin_.setProcessLevel(vst::kVstProcessLevelRealtime);
    for (VstInt32 i = 0; i < static_cast<VstInt32>(defaults_.size()); ++i) {
      plugin_.setParameter(i, defaults_[i]);
      remember(i, defaults_[i]);
    }
    plugin_.resume();

    const auto settle = static_cast<long long>(rate);  // one second
    // Runs 1.25 s. At 48000 Hz: settle 48000, end 60000, and the loop runs 118 blocks of 512
    // (60416 frames). That judges frames 48000 to 60415 on two channels, 24832 samples.
    const long long end = settle + settle / 4;
    double sumSquares = 0.0;
    long long judged = 0;
    std::vector<float> left(kRecoveryBlock), right(kRecoveryBlock);
    for (long long done = 0; done < end; done += kRecoveryBlock) {
      for (VstInt32 i = 0; i < kRecoveryBlock; ++i) left[i] = noise(), right[i] = noise();
      float* io[2] = {left.data(), right.data()};
      // Processed in place, with the same buffers as input and output.
      plugin_.processReplacing(io, io, kRecoveryBlock);
      for (VstInt32 i = 0; i < kRecoveryBlock; ++i) {
        for (const float y : {left[i], right[i]}) {
          const long long at = done + i;
          const double seconds = static_cast<double>(at) / rate;
          // A non-finite sample fails at any time, even during the settling second.
          if (!std::isfinite(y)) {
            return "output " + show(y) + " at " + show(seconds) +
                   " s after the return to sane settings";
          }
          // The bound and the loudness measure apply only from one second on.
          if (at < settle) continue;
          if (std::fabs(y) >= kRecoveryBound) {
            return "output " + show(y) + " at " + show(seconds) +
                   " s after the return to sane settings (|y| < 100 from 1 s on)";
          }
          sumSquares += static_cast<double>(y) * y;
          ++judged;
        }
      }
    }
    // judged is positive, since end always passes settle by a quarter second.
    const double rms = std::sqrt(sumSquares / static_cast<double>(judged));
    // Negated so that a NaN RMS also fails.
    if (!(rms > 1e-3)) {
      return "audio did not come back: output RMS " + show(rms) +
             " from 1 s after the return to sane settings";
    }
    return {};
  }

  static constexpr VstInt32 kRecoveryBlock = 512;
  static constexpr double kRecoveryBound = 100.0;

  SequenceOptions options_;
  host::Plugin plugin_;
  // The only source of choices; the plug-in's answers never feed back into it.
  std::mt19937_64 rng_;
  std::vector<float> defaults_;
  std::vector<float> values_;  // as the host last set them
  int step_ = 0;
  std::string action_ = "load";
  // Assumed until the host sets a rate; a sane value, so the finiteness check applies from the
  // first block.
  float pluginRate_ = 44100.0f;
  // The block size the host last announced; frameCount may reuse it.
  VstInt32 hostBlockSize_ = 512;
};

}  // namespace

std::optional<FuzzFailure> runSequence(const std::string& pluginPath,
                                       const SequenceOptions& options) {
  // Noted before construction, because the constructor loads the plug-in and reads its parameters.
  noteAction(options.seed, 0, 1, "loading the plug-in");
  HostFuzzer fuzzer(pluginPath, options);
  return fuzzer.run();
}

}  // namespace fuzz
