// The interface IDs of the Linux run loop that hosts lend a plug-in's view.
#include <pluginterfaces/gui/iplugview.h>

namespace Steinberg::Linux {
DEF_CLASS_IID(IRunLoop)
DEF_CLASS_IID(IEventHandler)
DEF_CLASS_IID(ITimerHandler)
}  // namespace Steinberg::Linux
