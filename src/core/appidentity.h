#pragma once
// Who the program is: shown in window titles, the header, the about box and every report footer.

namespace kesto::app {

inline constexpr const char* kName = "KESTO";
inline constexpr const char* kVersion = "1.4.2";
inline constexpr const char* kIdentifier = "kr.kesto.suite";
inline constexpr const char* kTagline = "Structural Engineering Toolkit";
// Where "최신 버전 · 공지" leads.
inline constexpr const char* kAnnouncementUrl = "https://kesto.kr/notice";

#ifdef KESTO_RELEASE_BUILD
inline constexpr bool kReleaseBuild = true;
#else
inline constexpr bool kReleaseBuild = false;
#endif

}  // namespace kesto::app
