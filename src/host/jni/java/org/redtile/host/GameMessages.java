package org.redtile.host;

/**
 * The way back from the host to the game: every callback message of the host (the receiver
 * "AndroidHelper" or "WeChat_AndroidHelps", the method, one text or null) goes through
 * {@link #send}. It may be called from any thread; the game handles the message on its frame
 * loop, in the order the messages were sent. The native side is registered by the game when
 * its host starts (host::jni::JniHost).
 */
public final class GameMessages {
    private GameMessages() {}

    /** @return false when no game is listening (not started yet, or ended). */
    public static native boolean send(String receiver, String method, String text);
}
