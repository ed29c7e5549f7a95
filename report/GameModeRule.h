#pragma once

#include "checks/CheckResults.h"

// What a game-mode row of either report says about one resolution and window
// mode. Both reports must agree, so the rule lives here once.
enum class GameModeResult {
    Ok,      // the trial succeeded
    Ng,      // the game cannot run this way
    Unknown, // the simple check tried nothing
};

// The rule, in its order of precedence: a vertex shader below 2 rules out
// every mode whatever the trials said; only the full check tried the modes.
inline GameModeResult GameModeResultFor(const CheckResults& results, bool trialOk)
{
    if (static_cast<unsigned>(results.vertexShaderMajor) < 2u)
        return GameModeResult::Ng;
    if (!IsFullCheck(results.checkMode))
        return GameModeResult::Unknown;
    return trialOk ? GameModeResult::Ok : GameModeResult::Ng;
}
