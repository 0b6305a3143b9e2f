package org.vantaro.testhost;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicReference;

// The Java host the interop tests drive: one member per kind of call the game makes.
public class InteropHost {
  public interface Listener {
    String onMessage(String text);

    boolean accept(String text);
  }

  public static final String VERSION = "host-1";
  public static final boolean ENABLED = true;
  public static final String NOTHING = null;
  public final String label = "instance";

  private final String name;
  private final List<String> recorded = new ArrayList<>();
  private volatile String note;
  private WeakReference<Object> watched = new WeakReference<>(null);

  public InteropHost() {
    this("anonymous");
  }

  public InteropHost(String name) {
    this.name = name;
  }

  public String getName() {
    return name;
  }

  public synchronized void record(String text) {
    recorded.add(text);
  }

  // The last recorded text, or null when nothing was recorded.
  public synchronized String lastRecorded() {
    return recorded.isEmpty() ? null : recorded.get(recorded.size() - 1);
  }

  public synchronized boolean hasRecorded() {
    return !recorded.isEmpty();
  }

  // Keeps only the latest text: a void call that can be repeated without growing anything.
  public void note(String text) {
    note = text;
  }

  public String greet(String who) {
    return "hello " + who;
  }

  public String nothing() {
    return null;
  }

  public boolean negate(Boolean flag) {
    return !flag;
  }

  public String flag(boolean on) {
    return on ? "on" : "off";
  }

  public boolean isNull(Boolean flag) {
    return flag == null;
  }

  public boolean sameName(InteropHost other) {
    return other.name.equals(name);
  }

  public void fail(String message) {
    throw new IllegalStateException(message);
  }

  public String askFromThread(Listener listener, String text) throws InterruptedException {
    AtomicReference<String> answer = new AtomicReference<>();
    Thread thread = new Thread(() -> answer.set(listener.onMessage(text)));
    thread.start();
    thread.join();
    return answer.get();
  }

  public boolean acceptFromThread(Listener listener, String text) throws InterruptedException {
    AtomicReference<Boolean> answer = new AtomicReference<>(false);
    Thread thread = new Thread(() -> answer.set(listener.accept(text)));
    thread.start();
    thread.join();
    return answer.get();
  }

  // Eight threads ask `perThread` questions each at once ("t:i"); the answers come back one
  // a line, thread by thread, in the order asked.
  public String askConcurrently(Listener listener, String perThread) throws InterruptedException {
    int threads = 8;
    int calls = Integer.parseInt(perThread);
    String[][] answers = new String[threads][calls];
    List<Thread> started = new ArrayList<>();
    for (int t = 0; t < threads; ++t) {
      final int thread = t;
      Thread worker = new Thread(() -> {
        for (int i = 0; i < calls; ++i) answers[thread][i] = listener.onMessage(thread + ":" + i);
      });
      worker.start();
      started.add(worker);
    }
    for (Thread worker : started) worker.join();
    StringBuilder joined = new StringBuilder();
    for (String[] row : answers) {
      for (String answer : row) joined.append(answer).append('\n');
    }
    return joined.toString();
  }

  // Asks `times` questions in a row on the calling thread; returns the last answer.
  public String askRepeatedly(Listener listener, String times) {
    String answer = null;
    for (int i = 0, n = Integer.parseInt(times); i < n; ++i) answer = listener.onMessage("question");
    return answer;
  }

  // What a Java caller sees when the listener throws.
  public String askCatching(Listener listener, String text) throws InterruptedException {
    AtomicReference<String> answer = new AtomicReference<>();
    Thread thread = new Thread(() -> {
      try {
        answer.set("answered " + listener.onMessage(text));
      } catch (RuntimeException error) {
        answer.set("caught " + error.getMessage());
      }
    });
    thread.start();
    thread.join();
    return answer.get();
  }

  public void watch(Object object) {
    watched = new WeakReference<>(object);
  }

  // Whether the watched object is gone once nothing else holds it.
  public boolean watchedCollected() throws InterruptedException {
    for (int attempt = 0; attempt < 50 && watched.get() != null; ++attempt) {
      System.gc();
      Thread.sleep(10);
    }
    return watched.get() == null;
  }

  public void collectGarbage() {
    System.gc();
  }

  public String currentThreadName() {
    return Thread.currentThread().getName();
  }

  public boolean isThreadAlive(String threadName) {
    for (Thread thread : Thread.getAllStackTraces().keySet()) {
      if (thread.getName().equals(threadName)) return true;
    }
    return false;
  }
}
