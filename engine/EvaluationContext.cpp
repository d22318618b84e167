#include "engine/EvaluationContext.h"

#include "platform/host/Services.h"

namespace quorvan {

host::IPrompts& TEvaluationContext::Messages() const { return Prompts ? *Prompts : host::Prompts(); }

}  // namespace quorvan
