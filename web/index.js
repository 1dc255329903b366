// The index page of a series: the summary as a table that sorts by any
// column (a click on its head; again for the other order), each row's file
// linking its own page. The rows are the page's embedded data.
(function () {
  'use strict';
  const data = JSON.parse(document.getElementById('series').textContent);
  const columns = data.columns;
  const rows = data.rows;
  const body = document.querySelector('#summary tbody');
  const head = document.querySelector('#summary thead tr');

  function cell(row, key) {
    const v = row[key];
    return v === undefined ? null : v;
  }

  function shown(v) {
    if (v === null) return '';
    if (typeof v === 'boolean') return v ? 'yes' : 'no';
    return String(v);
  }

  function draw() {
    body.textContent = '';
    for (const row of rows) {
      const tr = document.createElement('tr');
      for (const key of columns) {
        const td = document.createElement('td');
        const v = cell(row, key);
        if (typeof v !== 'number') td.className = 'text';
        if (key === 'file' && row.page) {
          const a = document.createElement('a');
          a.href = row.page;
          a.textContent = shown(v);
          td.appendChild(a);
        } else {
          td.textContent = shown(v);
        }
        tr.appendChild(td);
      }
      body.appendChild(tr);
    }
  }

  let sortedBy = null;
  let up = true;
  function compare(a, b) {
    if (a === null && b === null) return 0;
    if (a === null) return 1;  // empty cells last in either order
    if (b === null) return -1;
    if (typeof a === 'number' && typeof b === 'number') return a - b;
    return String(a).localeCompare(String(b), undefined, { numeric: true });
  }
  function sortBy(key, th) {
    up = sortedBy === key ? !up : true;
    sortedBy = key;
    const order = rows.map(function (r, i) { return [r, i]; });
    order.sort(function (x, y) {
      const a = cell(x[0], key), b = cell(y[0], key);
      if (a === null || b === null) return compare(a, b) || x[1] - y[1];
      return (up ? compare(a, b) : compare(b, a)) || x[1] - y[1];
    });
    rows.splice(0, rows.length, ...order.map(function (x) { return x[0]; }));
    for (const h of head.children) h.classList.remove('sorted-up', 'sorted-down');
    th.classList.add(up ? 'sorted-up' : 'sorted-down');
    draw();
  }

  for (const key of columns) {
    const th = document.createElement('th');
    th.textContent = key;
    th.className = 'sortable';
    th.dataset.column = key;
    th.addEventListener('click', function () { sortBy(key, th); });
    head.appendChild(th);
  }
  draw();
  document.body.dataset.ready = '1';
})();
