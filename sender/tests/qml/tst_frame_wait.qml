import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15

// The harness's wait for a window's next frame (rendering.waitForFrame). Qt Quick's render thread
// says a frame is swapped at any moment, also while a wait returns: nothing of a wait that is over
// may be called then. Here a thread of the test's own says so over and over while the test waits
// again and again.
TestCase {
    name: "FrameWait"
    when: windowShown

    Window {
        id: window
        width: 240
        height: 160
        Rectangle { id: patch; anchors.fill: parent; color: "steelblue" }
    }

    function cleanup() {
        rendering.stopSwapsFromThread()
    }

    function test_waits_while_swaps_come_from_another_thread() {
        window.show()
        verify(rendering.waitForFrame(window.contentItem), "the first frame")
        patch.color = "orange"
        verify(rendering.waitForFrame(window.contentItem), "a frame after a change")
        verify(rendering.startSwapsFromThread(window.contentItem), "swaps from a thread")
        for (var i = 0; i < 300; ++i)
            verify(rendering.waitForFrame(window.contentItem), "wait " + i)
        verify(rendering.stopSwapsFromThread() > 0, "swaps said from the thread")
    }
}
