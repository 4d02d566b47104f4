// Keys of the package description's data tree (written by the packager, read by the catalogue).
#pragma once

#include <cstdint>

namespace key {
// Each value is the int32 key stored at the start of every node; look-ups take the first node with
// an equal key, so no two names may share a number, and a number cannot change once packages carry
// it without older descriptions losing that item.
inline constexpr int32_t kPackageName = 1000;
inline constexpr int32_t kLicenceBlob = 1002;
inline constexpr int32_t kUtilityFile1 = 1004;
inline constexpr int32_t kLoaderTestScript = 1005;
inline constexpr int32_t kSetupScript = 1009;
inline constexpr int32_t kHasEncodedFiles = 1011;
inline constexpr int32_t kAllBinary = 1012;
inline constexpr int32_t kUtilityFile2 = 1013;
inline constexpr int32_t kReadmeBlob = 1015;
inline constexpr int32_t kPostInstallScript = 1016;
inline constexpr int32_t kProductVersion = 1018;
inline constexpr int32_t kPackagerVersion = 1019;
inline constexpr int32_t kInteractivePostInstall = 1023;
inline constexpr int32_t kLaunchPath = 1024;
inline constexpr int32_t kManufacturerEmail = 1026;
inline constexpr int32_t kConfigFiles = 1031;
inline constexpr int32_t kConfigFileDigests = 1032;
inline constexpr int32_t kPackageId = 1033;
inline constexpr int32_t kConfigFileModes = 1034;
inline constexpr int32_t kPackageFolderName = 1050;
inline constexpr int32_t kPermsWarning = 1051;
inline constexpr int32_t kPermissionWarningFirst = 1052;
inline constexpr int32_t kPermissionWarningSecond = 1053;
// A key absent from a description reads as an empty value, so ValueInt gives 0 and ValueText an
// empty text unless the look-up is made required.
inline constexpr int32_t kByteCount = 1054;
inline constexpr int32_t kItemCount = 1055;
inline constexpr int32_t kUploadAsArchive = 1056;
inline constexpr int32_t kUseServerPerms = 1057;
inline constexpr int32_t kOnePassPermissions = 1060;
inline constexpr int32_t kLanguages = 1061;
inline constexpr int32_t kNotesBlob = 1062;
inline constexpr int32_t kNotesFile = 1063;
inline constexpr int32_t kNotesViewable = 1064;
inline constexpr int32_t kAllowFolderRename = 1065;
inline constexpr int32_t kImageHasTitle = 1066;
inline constexpr int32_t kPlugins = 1067;
inline constexpr int32_t kDefaultLanguage = 1070;
inline constexpr int32_t kReadmeFile = 1080;
inline constexpr int32_t kLicenceFile = 1081;
// Keys need not be consecutive: look-ups compare keys and never index by them.
inline constexpr int32_t kCustomImages = 1280;
}  // namespace key
