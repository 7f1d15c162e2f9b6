#pragma once

#include "app/widgets/scroll_pull_input.h"

namespace vorlan {

// The pull past the end of the reader that opens the next surah (`_handleReaderScroll`): only a
// vertical view counts; more than 24 pixels from the end starts again from 0; overscroll past the
// end with nothing left after the view adds up, and 88 pixels open the next surah and start again;
// a scroll end or a direction change starts again.
class ReaderPullTracker {
public:
    static constexpr qreal kResetDistance = 24;
    static constexpr qreal kOpenDistance = 88;

    // True when the pull is complete and the next surah is to open.
    bool handle(const ScrollNotice &notice) {
        if (notice.axis != Qt::Vertical)
            return false;
        const qreal remaining = std::max<qreal>(0, notice.maxExtent - notice.position);
        if (remaining > kResetDistance) {
            m_sum = 0;
            return false;
        }
        using Kind = ScrollNotice::Kind;
        if (notice.kind == Kind::Overscroll && notice.overscroll > 0 && notice.extentAfter == 0) {
            m_sum += notice.overscroll;
            if (m_sum >= kOpenDistance) {
                m_sum = 0;
                return true;
            }
            return false;
        }
        if (notice.kind == Kind::End || notice.kind == Kind::DirectionChange)
            m_sum = 0;
        return false;
    }
    qreal sum() const { return m_sum; }

private:
    qreal m_sum = 0;
};

} // namespace vorlan
