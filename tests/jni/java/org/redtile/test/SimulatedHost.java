package org.redtile.test;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;

import org.redtile.host.GameMessages;

/**
 * A Java host that answers as the game's own off-device simulation does: videos play to their
 * end with revenue figure 10, interstitials close at once, the WeChat login is the simulated
 * user, the project id is 10001 and the A/B flag B. Its answers go out through GameMessages,
 * on the calling thread or, after {@link #answerFromOwnThread}, from a thread of its own as a
 * phone's ad SDK answers. Every call is written down for the tests.
 */
public class SimulatedHost {
    private static final String HELPER = "AndroidHelper";
    private static final String WECHAT = "WeChat_AndroidHelps";

    private final List<String> calls = new ArrayList<>();
    private final Map<String, String> schedule = new HashMap<>();
    private ExecutorService answers;
    private String ecpm = "10";
    private String loginAnswer = "微信玩家##123456000";
    private int refused;
    private boolean recording = true;

    // ---- set-up by the tests ----

    public void answerFromOwnThread() {
        answers = newAnswerThread();
    }

    /** Waits until every answer sent from the host's own thread has been handed over. */
    public void finishAnswers() throws InterruptedException {
        if (answers == null) return;
        answers.shutdown();
        answers.awaitTermination(10, TimeUnit.SECONDS);
        answers = newAnswerThread();
    }

    /** Off for the benchmarks: millions of calls are not written down. */
    public void setRecording(boolean on) { recording = on; }

    public void setEcpm(String value) { ecpm = value; }
    public void setSchedule(String placement, String answer) { schedule.put(placement, answer); }
    public void setLoginAnswer(String answer) { loginAnswer = answer; }

    /** The calls since the previous take, one a line: the method and its arguments. */
    public synchronized String takeCalls() {
        String out = String.join("\n", calls);
        calls.clear();
        return out;
    }

    /** How many answers found no game listening. */
    public synchronized int refusedAnswers() { return refused; }

    // ---- the host's methods, as the game calls them ----

    public void showRwAd(String placement) {
        record("showRwAd", placement);
        answer(HELPER, "AdCompleteCallback", ecpm);
    }

    public void showRwAd() { showRwAd(""); }

    public void showIntAd(String placement) {
        record("showIntAd", placement);
        answer(HELPER, "AdIntCompleteCallback", null);
        answer(HELPER, "AdIntCloseCallback", null);
    }

    public void showMessageAd(String placement, int x, int y) { record("showMessageAd", placement, x, y); }
    public void hideMessageAd() { record("hideMessageAd"); }
    public void showBanner() { record("showBanner"); }
    public void hideBanner() { record("hideBanner"); }

    public void GetExtraParams(String placement) {
        record("GetExtraParams", placement);
        answer(HELPER, "IntAdExtraParamsCallback", schedule.getOrDefault(placement, ""));
    }

    public void GetDynamicInfo() {
        record("GetDynamicInfo");
        answer(HELPER, "DynamicInfoCallback", "100:10:200:1");
    }

    public String GetAppid() {
        record("GetAppid");
        return "10001";
    }

    public String GetABFlag() {
        record("GetABFlag");
        return "B";
    }

    public void umengOnEvent(String key) { record("umengOnEvent", key); }
    public void umengOnEvent(String key, String label) { record("umengOnEvent", key, label); }
    public void ryGameTime(long milliseconds) { record("ryGameTime", milliseconds); }
    public void submitEvent1To5(int kind) { record("submitEvent1To5", kind); }

    /** A host whose SDK failed: the game must carry on. */
    public void showUser() {
        record("showUser");
        throw new IllegalStateException("user centre not ready");
    }

    public void wxLogin() {
        record("wxLogin");
        answer(WECHAT, "OnCompleteCallback", loginAnswer);
    }

    public void IsWXLogin() {
        record("IsWXLogin");
        answer(WECHAT, "OnCompleteCallback", "1");
    }

    public void wxTixianHistory() {
        record("wxTixianHistory");
        answer(WECHAT, "OnCompleteCallback", "[]");
    }

    // ---- helpers ----

    private synchronized void record(String method, Object... args) {
        if (!recording) return;
        StringBuilder line = new StringBuilder(method);
        for (Object a : args) line.append(' ').append(a instanceof Long ? a + "L" : a);
        calls.add(line.toString());
    }

    private synchronized void refuse() { ++refused; }

    // A daemon: a test process may end without stopping it.
    private static ExecutorService newAnswerThread() {
        return Executors.newSingleThreadExecutor(r -> {
            Thread t = new Thread(r, "host answers");
            t.setDaemon(true);
            return t;
        });
    }

    private void answer(String receiver, String method, String text) {
        Runnable send = () -> {
            if (!GameMessages.send(receiver, method, text)) refuse();
        };
        if (answers == null) send.run();
        else answers.execute(send);
    }
}
