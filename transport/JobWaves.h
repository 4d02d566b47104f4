// The order of a job: the contents of a folder are handled before the folder
// itself, in waves that run one after another.
#pragma once

#include "transport/UploadPool.h"

#include <vector>

// Takes from `remaining` every item that no other remaining item lies inside
// (a folder "a/" holds "a/x" and "a/b/"), in their order. An item listed
// twice does not hold itself back.
std::vector<PoolItem> TakeNextWave(std::vector<PoolItem>& remaining);
