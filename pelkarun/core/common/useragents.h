#pragma once
// The user agents Pelkarun's requests name: the main window's client (the draw download and the
// broker cart) and the client of the template refresh, which the quota request shares.
namespace pelkarun {

inline constexpr char kMainUserAgent[] = "Zifferon";
inline constexpr char kRefreshUserAgent[] = "Mozilla/3.0 (compatible; Indy Library)";

} // namespace pelkarun
