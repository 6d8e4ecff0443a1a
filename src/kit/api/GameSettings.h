#pragma once

namespace kh {

// The host's settings for how the game treats its small players. Each answer comes from
// the host at the time of asking; while the host is missing, or when it leaves a setting
// out, the child-friendly default holds: the parental gate on, no embedded adverts, a
// failed level returning to the level list, finished levels marked.
class GameSettings {
  public:
    // Fields of the host's answer to HostCommand::GAME_SETTINGS.
    static constexpr const char* PARENTAL_GATE = "parentalGate";
    static constexpr const char* EMBED_UI_ADS = "embedUIAds";
    static constexpr const char* RETURN_AFTER_FAILED_LOAD = "returnAfterFailedLoad";
    static constexpr const char* FINISHED_LEVEL_MARKS = "finishedLevelMarks";

    // Whatever leaves the game (links, store pages, shortcuts) waits for a grown-up.
    static bool parentalGate();
    // Whether the host shows adverts inside the game's own controls, so that a gated
    // tool wears its badge and its first press asks for one.
    static bool embedUIAds();
    // Whether a level whose movie does not load goes back to the level list.
    static bool returnAfterFailedLoad();
    // Whether the level list marks the levels played to their end.
    static bool finishedLevelMarks();

  private:
    // One flag of the host's answer; `fallback` when there is none to read.
    static bool setting(const char* field, bool fallback);
};

}  // namespace kh
