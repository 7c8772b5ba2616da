/*
 * Puts the key word in front of a block's data: {100, 10} becomes {52, 100, 10}.
 */
#include "FactoryWrite.h"

std::vector<int> WithWriteKey(const std::vector<int>& data)
{
    std::vector<int> regs;
    regs.reserve(data.size() + 1);
    regs.push_back(kFactoryWriteKey);
    regs.insert(regs.end(), data.begin(), data.end());
    return regs;
}
