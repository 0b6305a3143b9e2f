package org.vantaro.interop;

import java.lang.ref.Cleaner;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

// The Java half of a proxy whose methods run C++ code. `handle` names the C++ handler; the
// proxy owns it, and the cleaner hands it back to C++ once the proxy is unreachable. The
// class is defined by the native library itself, which also binds the two native methods.
final class NativeInvocationHandler implements InvocationHandler, Runnable {
  private static final Cleaner CLEANER = Cleaner.create();

  private final String interfaceName;
  // Zero once released; a proxy that is still called is still reachable, so only a failed
  // creation can call a released handler.
  private volatile long handle;

  private NativeInvocationHandler(String interfaceName, long handle) {
    this.interfaceName = interfaceName;
    this.handle = handle;
  }

  static Object newProxy(Class<?> iface, long handle) {
    NativeInvocationHandler handler = new NativeInvocationHandler(iface.getName(), handle);
    Object proxy;
    try {
      proxy = Proxy.newProxyInstance(iface.getClassLoader(), new Class<?>[] {iface}, handler);
    } catch (RuntimeException error) {
      handler.run();
      throw error;
    }
    // The handler must not reach the proxy, or the proxy would never become unreachable.
    CLEANER.register(proxy, handler);
    return proxy;
  }

  @Override
  public Object invoke(Object proxy, Method method, Object[] args) throws Throwable {
    if (method.getDeclaringClass() == Object.class) return objectMethod(proxy, method, args);
    Object result = invokeNative(currentHandle(), method.getName(), args);
    if (method.getReturnType() == boolean.class && !(result instanceof Boolean)) {
      throw new IllegalStateException(
          "the handler of " + interfaceName + "." + method.getName() + " returned no boolean");
    }
    return result;
  }

  // Releases the C++ handler: once, on the cleaner's thread (or at a failed creation).
  @Override
  public void run() {
    long released = handle;
    handle = 0;
    if (released != 0) release(released);
  }

  private long currentHandle() {
    if (handle == 0) throw new IllegalStateException("the proxy for " + interfaceName + " was released");
    return handle;
  }

  private Object objectMethod(Object proxy, Method method, Object[] args) {
    switch (method.getName()) {
      case "equals": return proxy == args[0];
      case "hashCode": return System.identityHashCode(proxy);
      default: return "native proxy of " + interfaceName;
    }
  }

  private static native Object invokeNative(long handle, String method, Object[] args);

  private static native void release(long handle);
}
