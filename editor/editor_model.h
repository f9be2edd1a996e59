// What the editor needs from the plug-in it shows, whatever its format: the
// values, the gestures and changes the user makes, the read-outs' units and
// the clip lamp. Each plug-in format implements it over its own host
// interface; the editor knows no format.
#pragma once

#include <cstdint>

namespace kelvara {

class EditorModel {
 public:
  // The parameter's normalised value; 0 for an index without one. Called from
  // whichever thread tells the editor of a change, and on the editor's
  // thread. The editor reads an index's value before its value in units.
  virtual float value(std::int32_t index) = 0;
  // What the read-out of index shows (kHz, Hz, dB); 0 where it has no units.
  virtual float valueInUnits(std::int32_t index) = 0;

  // A drag or click on the control of index: begins, changes the value (any
  // number of times), ends. On the editor's thread.
  virtual void beginGesture(std::int32_t index) = 0;
  virtual void userChange(std::int32_t index, float value) = 0;
  virtual void endGesture(std::int32_t index) = 0;

  // The clip lamp: lit from 0.5 up. Polled on the editor's thread.
  virtual float clipLamp() = 0;

 protected:
  ~EditorModel() = default;
};

}  // namespace kelvara
