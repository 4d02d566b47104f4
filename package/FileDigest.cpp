/*
 * Hashes a byte string with libmd's MD5Data into hexadecimal text.
 */
#include "package/FileDigest.h"

#include <md5.h>

std::string Md5Hex(const std::string& bytes) {
    char hex[MD5_DIGEST_STRING_LENGTH];
    MD5Data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), hex);
    return hex;  // libmd writes lower-case hexadecimal
}
