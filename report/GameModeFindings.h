#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>

#include "checks/CheckResults.h"
#include "report/GameRequirements.h"

// What a game-mode row of either report says about one resolution and window
// mode.
enum class GameModeResult {
    Ok,      // the trial succeeded
    Ng,      // the game cannot run this way
    Unknown, // the simple check tried nothing
};

// The rule, in its order of precedence: a vertex shader below the game's
// minimum rules out every mode whatever the trials said; only the full check
// tried the modes.
inline GameModeResult GameModeResultFor(const CheckResults& results, bool trialOk)
{
    if (VertexShaderTooOld(results))
        return GameModeResult::Ng;
    if (!IsFullCheck(results.checkMode))
        return GameModeResult::Unknown;
    return trialOk ? GameModeResult::Ok : GameModeResult::Ng;
}

// A way the game shows its picture, with the trial results that speak for it.
struct WindowMode {
    const char* name;
    bool (CheckResults::*trials)[GameModeCount];
};

// Both reports list the window first, then full screen, each over GameModes.
inline constexpr WindowMode WindowModes[] = {
    {"WindowMode", &CheckResults::windowedModeOk},
    {"FullScreen", &CheckResults::fullscreenModeOk},
};
inline constexpr size_t WindowModeCount = sizeof WindowModes / sizeof WindowModes[0];
inline constexpr size_t GameModeFindingCount = WindowModeCount * GameModeCount;

// One game-mode row of the reports.
struct GameModeFinding {
    const WindowMode* windowMode;
    GameMode mode;
    GameModeResult result;
};

// Every window mode over every resolution, in report order.
inline std::array<GameModeFinding, GameModeFindingCount> GameModeFindings(const CheckResults& results)
{
    std::array<GameModeFinding, GameModeFindingCount> findings{};
    size_t row = 0;
    for (const WindowMode& windowMode : WindowModes) {
        const bool(&trials)[GameModeCount] = results.*windowMode.trials;
        for (size_t i = 0; i < GameModeCount; ++i)
            findings[row++] = {&windowMode, GameModes[i], GameModeResultFor(results, trials[i])};
    }
    return findings;
}

// "640*480".
inline std::string ResolutionText(const GameMode& mode)
{
    char text[256];
    std::snprintf(text, sizeof text, "%u*%u", mode.width, mode.height);
    return text;
}
