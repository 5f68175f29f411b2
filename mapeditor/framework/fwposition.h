// Walking the framework's pointer lists with POSITION values: a position is
// the element's index + 1, so that NULL ends a walk.
#ifndef FW_POSITION_H
#define FW_POSITION_H

#include <vector>

#include "mapeditor/framework/fwstring.h"

template <class T>
POSITION FwFirstPosition(const std::vector<T*>& list)
{
    return list.empty() ? NULL : (POSITION)(UINT_PTR)1;
}

// The element at pos; pos moves to the next one, or NULL after the last.
template <class T>
T* FwNextAt(const std::vector<T*>& list, POSITION& pos)
{
    size_t i = (size_t)(UINT_PTR)pos - 1;
    T* p = i < list.size() ? list[i] : NULL;
    pos = i + 1 < list.size() ? (POSITION)(UINT_PTR)(i + 2) : NULL;
    return p;
}

#endif
