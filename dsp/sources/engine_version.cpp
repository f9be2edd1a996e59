// Keeps the engine library non-empty while its parts arrive.
namespace kelvara::dsp {
int engineVersion() { return 1; }
}
