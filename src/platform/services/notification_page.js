// The notification service's page script, in the top frame of every page
// before the application's own scripts: the page's Notification class shows
// desktop notifications through the service's "plugin:notification|"
// commands, asks the service for the permission, and learns the service's
// answer as each document loads. The main page script puts its own class in
// its place where it can; this one serves every other page.
(function () {
  'use strict';
  // Taken before any script of the page runs, as every built-in called later.
  var apply = Reflect.apply;

  var MARK = '__ZORV_NOTIFICATION_SERVICE__';
  if (window[MARK] || typeof EventTarget !== 'function' || typeof Event !== 'function') {
    return;
  }
  try {
    Object.defineProperty(window, MARK, { value: true });
  } catch (e) {
    return;
  }

  function send(operation, args) {
    var bridge = window.__ZORV_IPC__;
    if (!bridge || typeof bridge.send !== 'function') {
      return Promise.reject(new Error('[Zorv] native bridge unavailable'));
    }
    try {
      return Promise.resolve(bridge.send('plugin:notification|' + operation, args));
    } catch (e) {
      return Promise.reject(e);
    }
  }

  var permission = 'default';

  function permissionOf(answer) {
    return answer === 'granted' || answer === 'denied' ? answer : 'default';
  }

  // The service's answer for this document; a page that may not ask keeps
  // "default".
  send('is_permission_granted', {}).then(function (granted) {
    if (granted === true) permission = 'granted';
    else if (granted === false) permission = 'denied';
  }, function () {});

  var nextId = 1;

  class ServiceNotification extends EventTarget {
    constructor(title, options) {
      super();
      var o = options || {};
      this.title = title === undefined ? '' : String(title);
      this.body = o.body == null ? '' : String(o.body);
      this.tag = o.tag == null ? '' : String(o.tag);
      this.icon = o.icon ? String(o.icon) : '';
      this.data = o.data == null ? null : o.data;
      this.silent = Boolean(o.silent);
      this.onclick = this.onshow = this.onerror = this.onclose = null;
      var id = nextId++;
      Object.defineProperty(this, '_id', { value: id });
      var self = this;
      send('notify', { options: { id: id, title: this.title, body: this.body, icon: this.icon, silent: this.silent } })
        .then(function () {
          self._emit('show');
        }, function () {
          self._emit('error');
        });
    }

    _emit(type) {
      var event = new Event(type);
      this.dispatchEvent(event);
      var handler = this['on' + type];
      if (typeof handler === 'function') apply(handler, this, [event]);
    }

    close() {
      var self = this;
      send('cancel', { notifications: [this._id] }).then(function () {
        self._emit('close');
      }, function () {});
    }

    static get permission() {
      return permission;
    }

    static requestPermission(callback) {
      var answer = send('request_permission', {}).then(function (value) {
        permission = permissionOf(value);
        return permission;
      }, function () {
        return permission;
      });
      if (typeof callback === 'function') {
        answer.then(function (value) {
          callback(value);
        });
      }
      return answer;
    }
  }

  try {
    Object.defineProperty(window, 'Notification', { value: ServiceNotification, writable: true, configurable: true });
  } catch (e) {
    // The engine's class stays.
  }
})();
