#pragma once

// The names of the commands the game sends to the host's service function. The host
// shell speaks the same table; a name changed here is a command the host no longer knows.
namespace kh::HostCommand {

inline constexpr const char* PLATFORM_ID = "PLUMTOY_PLATFORM_ID";
inline constexpr const char* IS_AMAZON = "PLUMTOY_IS_AMAZON";
inline constexpr const char* IS_TV = "PLUMTOY_IS_TV";
inline constexpr const char* MORE_GAME = "PLUMTOY_MORE_GAME";
inline constexpr const char* SHOW_INFO = "PLUMTOY_SHOW_INFO";
inline constexpr const char* GOOGLE_ANALYTICS = "PLUMTOY_GOOGLE_ANALYTICS";
inline constexpr const char* SHOW_APP_DETAIL = "PLUMTOY_SHOW_APP_DETAIL";
inline constexpr const char* BASE_VIBRATE = "PLUMTOY_BASE_VIBRATE";
inline constexpr const char* BASE_ALERT = "PLUMTOY_BASE_ALERT";
inline constexpr const char* BASE_ADD_LN = "PLUMTOY_BASE_ADD_LN";
inline constexpr const char* BASE_GET_LN_DATA = "PLUMTOY_BASE_GET_LN_DATA";
inline constexpr const char* BASE_CANCEL_LN = "PLUMTOY_BASE_CANCEL_LN";
inline constexpr const char* TV_MESSAGE_CB = "PLUMTOY_TV_MESSAGE_CB";
inline constexpr const char* REMOTE_CONFIG_COMPLETE_CB = "PLUMTOY_REMOTE_CONFIG_COMPLETE_CB";
inline constexpr const char* UTIL_CREATE_SHORTCUT = "PLUMTOY_UTIL_CREATE_SHORTCUT";
inline constexpr const char* SHOW_SCENE_CHANGE_AD = "PLUMTOY_SHOW_SCENE_CHANGE_AD";
inline constexpr const char* SHOW_EMBED_UI_AD = "PLUMTOY_SHOW_EMBED_UI_AD";
inline constexpr const char* SET_BANNER_AD_VISIBLE = "PLUMTOY_SET_BANNER_AD_VISIBLE";
inline constexpr const char* VIDEO_AD_IS_SET = "PLUMTOY_VIDEO_AD_IS_SET";
inline constexpr const char* VIDEO_AD_IS_READY = "PLUMTOY_VIDEO_AD_IS_READY";
inline constexpr const char* SHOW_VIDEO_AD = "PLUMTOY_SHOW_VIDEO_AD";
inline constexpr const char* SHOW_APP_STORE_LOGO = "PLUMTOY_SHOW_APP_STORE_LOGO";
inline constexpr const char* HIDE_APP_STORE_LOGO = "PLUMTOY_HIDE_APP_STORE_LOGO";
inline constexpr const char* OPEN_APP_STORE = "PLUMTOY_OPEN_APP_STORE";
inline constexpr const char* GET_APP_STORE_DATA = "PLUMTOY_GET_APP_STORE_DATA";
// How the game treats its small players: a record of flags (see GameSettings).
inline constexpr const char* GAME_SETTINGS = "PLUMTOY_GAME_SETTINGS";

}  // namespace kh::HostCommand
