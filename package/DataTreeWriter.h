// Writing side of the data-tree format: blocks first, then the index, then the
// index offset. Used by the packager and by tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "package/DataTree.h"

class DataTreeWriter {
public:
    // Appends a block to the data area; `compress` stores it as a zlib stream
    // (method 1), otherwise as is (method 0).
    BlobRef AddBlock(std::string_view bytes, bool compress);

    // The whole file: data area, index of `topLevel`, index offset.
    std::string Finish(const std::vector<DataNode>& topLevel) const;

private:
    std::string data_;
};

// Node builders for readable tree construction.
DataNode TextNode(int32_t key, std::string text);
DataNode IntNode(int32_t key, int32_t value);
DataNode BlobNode(int32_t key, const BlobRef& ref);
DataNode ListNode(int32_t key, std::vector<DataNode> children);

// zlib-compresses a buffer (default level).
std::string DeflateZlib(std::string_view bytes);
