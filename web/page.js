// The page of one pattern: its sections drawn from the two documents the
// page holds, the run's JSON report (as --json writes it) and the pattern's
// arrays (the points of a profile, the answer's ticks and lines). Members a
// report of an older program lacks are left out, members it adds are shown
// where they belong (the answer's lattice, e.s.d.s and alternatives, the
// space-group hints).
(function () {
  'use strict';
  const report = JSON.parse(document.getElementById('report').textContent);
  const pattern = JSON.parse(document.getElementById('pattern').textContent);
  const problems = report.problems || [];
  const several = problems.length > 1;

  const INDEXED = '#1f5fbf', UNINDEXED = '#d62728', UNUSED = '#999999', TICK = '#9467bd';

  // --- building blocks ---------------------------------------------------
  function el(tag, attrs, children) {
    const e = document.createElement(tag);
    if (attrs) {
      for (const k in attrs) {
        if (k === 'text') e.textContent = attrs[k];
        else if (k === 'cls') e.className = attrs[k];
        else e.setAttribute(k, attrs[k]);
      }
    }
    for (const c of children || []) {
      if (c !== null && c !== undefined) e.appendChild(typeof c === 'string' ? document.createTextNode(c) : c);
    }
    return e;
  }
  function has(v) { return v !== null && v !== undefined; }
  // A float of the report with the digits it was given with.
  function significant(v, n) { return has(v) ? String(Number(v.toPrecision(n))) : ''; }
  function fixed(v, d) { return has(v) && typeof v === 'number' ? v.toFixed(d) : ''; }
  // A value with its e.s.d. in the parentheses of the last digits: 5.41126(4).
  function withEsd(v, esd, d) {
    if (!has(v)) return '';
    if (!has(esd) || !(esd > 0)) return v.toFixed(d);
    let digits = Math.max(0, Math.ceil(-Math.log10(esd)));
    if (Math.round(esd * Math.pow(10, digits)) < 2) digits += 1;  // two digits when the first is 1
    digits = Math.min(digits, 8);
    const e = Math.round(esd * Math.pow(10, digits));
    return v.toFixed(digits) + '(' + e + ')';
  }
  function table(headers, rows, cls) {
    const head = el('tr', null, headers.map(function (h) {
      return el('th', { text: h[0], cls: h[1] ? 'text' : '' });
    }));
    const body = el('tbody', null, rows.map(function (r) {
      const tr = el('tr', r.cls ? { cls: r.cls } : null, r.cells.map(function (c, i) {
        const td = el('td', headers[i][1] ? { cls: 'text' } : null);
        if (c instanceof Node) td.appendChild(c); else td.textContent = has(c) ? String(c) : '';
        return td;
      }));
      return tr;
    }));
    return el('table', { cls: cls }, [el('thead', null, [head]), body]);
  }
  function problemHeading(p, i) {
    return several ? el('h3', { text: 'Problem ' + (i + 1) + (p.title ? ': ' + p.title.trim() : '') }) : null;
  }
  function content(id) { return document.querySelector('#' + id + ' .content'); }
  function cellOf(p) {
    const a = p.answer || {};
    if (a.source === 'recheck' && p.recheck_chosen_cell) return p.recheck_chosen_cell;
    if (a.source === 'accepted' && p.accepted_cell) return p.accepted_cell;
    return p.best_cell;
  }
  const CELL_KEYS = ['a', 'b', 'c', 'alpha', 'beta', 'gamma', 'volume'];

  // --- the answer ---------------------------------------------------------
  function drawAnswer() {
    const box = content('answer');
    problems.forEach(function (p, i) {
      const a = p.answer || {};
      box.appendChild(problemHeading(p, i) || document.createTextNode(''));
      const good = has(a.cell) && !a.doubtful;
      box.appendChild(el('p', { cls: 'screen ' + (good ? 'good' : 'doubtful'), 'data-problem': String(i + 1),
                                text: a.screen || a.screen_text || 'RESULT: NO CELL ACCEPTED' }));
      const facts = [];
      const fact = function (k, v) { if (has(v) && v !== '') facts.push({ cells: [k, v] }); };
      fact('Bravais lattice', a.bravais_lattice || (has(a.cell) ? 'not named (' + a.system + ', the cell as found)' : null));
      if (has(a.cell)) {
        const source = cellOf(p);
        const esd = a.cell_esd || (a.zero_deg === null && source ? source.sd : null) || {};
        const parts = CELL_KEYS.map(function (k) {
          const d = k === 'volume' ? 2 : (k.length > 1 ? 3 : 5);
          return k + '=' + withEsd(a.cell[k], esd[k], d);
        });
        fact('Cell (' + a.system + ')', parts.join('  '));
        if (!a.cell_esd && !has(esd.a)) fact('E.s.d.s', 'not given for this cell');
      }
      const zp = p.zero_point;
      if (has(a.zero_deg)) {
        const sigma = zp && zp.refined ? zp.refined.sigma_deg : null;
        fact('Zero of 2θ', withEsd(a.zero_deg, sigma, 4) + '° (refined with the cell; 2θ_obs = 2θ_true + zero)');
      } else if (zp && zp.refined) {
        fact('Zero of 2θ', withEsd(zp.refined.zero_deg, zp.refined.sigma_deg, 4) + '° refined, below the limit: not applied');
      }
      if (has(a.M20)) fact('M(20)', String(a.M20));
      if (a.F_N) fact('F(' + a.F_N.N + ')', fixed(a.F_N.F, 1));
      if (a.lattice_figures) {
        const f = a.lattice_figures;
        fact('Figures of the lattice', 'M(' + f.M_lines + ')=' + f.M + '  F(' + f.F_lines + ')=' + fixed(f.F, 1));
      }
      let doubt = a.doubtful ? a.doubt : 'none';
      if (a.doubtful && p.recheck) {
        const why = p.recheck.choice && p.recheck.choice.still_doubtful_reason;
        doubt += ': ' + (why || p.recheck.reason || '');
      }
      fact('Doubt', doubt);
      if (p.parameters) fact('Wavelength', significant(p.parameters.wavelength, 7) + ' Å (' + p.parameters.wavelength_source + ')');
      if (p.outcome) fact('Outcome', p.outcome.reason);
      box.appendChild(table([['', true], ['', true]], facts, 'facts'));
    });
    if (report.error) box.appendChild(el('p', { cls: 'none', text: 'The run stopped on an error: ' + report.error }));
  }

  // --- the candidate cells ------------------------------------------------
  function drawCandidates() {
    const box = content('candidates');
    const headers = [['source', true], ['system', true], ['a'], ['b'], ['c'], ['α'], ['β'], ['γ'], ['V'],
                     ['M(20)'], ['F(N)'], ['U'], ['ε'], ['', true]];
    problems.forEach(function (p, i) {
      const a = p.answer || {};
      const h = problemHeading(p, i);
      if (h) box.appendChild(h);
      const rows = [];
      const mark = function () {
        return el('span', null, ['answer', el('span', { cls: 'lattice', text: a.bravais_lattice || a.system })]);
      };
      const cellCells = function (c) { return CELL_KEYS.map(function (k) { return fixed(c[k], k === 'volume' ? 2 : (k.length > 1 ? 3 : 4)); }); };
      if (has(a.zero_deg) && has(a.cell)) {
        rows.push({ cls: 'answer', cells: ['refined with the zero (' + fixed(a.zero_deg, 4) + '°)', a.system]
          .concat(cellCells(a.cell), [a.M20, '', '', '', mark()]) });
      }
      (p.refined_cells || []).forEach(function (c) {
        const isAnswer = a.source === 'accepted' && c.accepted && !has(a.zero_deg);
        rows.push({ cls: isAnswer ? 'answer' : '', cells: ['run 0, cell ' + c.rank + (c.accepted ? ' (accepted)' : ''), c.system]
          .concat(cellCells(c.cell), [c.M20, c.F_N ? fixed(c.F_N.F, 1) : '', c.unindexed_in_test, '',
                  isAnswer ? mark() : ''] ) });
      });
      const rc = p.recheck;
      if (rc && rc.candidates) {
        rc.candidates.forEach(function (c) {
          const isAnswer = c.chosen && !has(a.zero_deg);
          const f = c.figures || {};
          rows.push({ cls: isAnswer ? 'answer' : '', cells: ['recheck, run ' + c.run + ', candidate ' + c.candidate + (c.chosen ? ' (chosen)' : ''), c.system]
            .concat(cellCells(c.cell), [c.M20_in_its_run, '', f.U, fixed(f.eps, 5), isAnswer ? mark() : '']) });
        });
      }
      box.appendChild(rows.length ? table(headers, rows, 'candidates') : el('p', { cls: 'none', text: 'No cell was refined.' }));
      const alt = a.alternatives;
      if (Array.isArray(alt) && alt.length) {
        box.appendChild(el('h3', { text: 'Alternatives to the answer' }));
        const keys = [];
        alt.forEach(function (x) { for (const k in x) if (keys.indexOf(k) < 0) keys.push(k); });
        const shown = function (v) {
          if (!has(v)) return '';
          if (typeof v === 'number') return Number.isInteger(v) ? String(v) : v.toFixed(4);
          if (typeof v === 'object') {
            if (CELL_KEYS.every(function (k) { return k in v || k === 'volume'; }) && 'a' in v) {
              return CELL_KEYS.filter(function (k) { return k in v; }).map(function (k) { return k + '=' + fixed(v[k], k === 'volume' ? 2 : 4); }).join(' ');
            }
            return JSON.stringify(v);
          }
          return String(v);
        };
        box.appendChild(table(keys.map(function (k) { return [k, true]; }),
          alt.map(function (x) { return { cells: keys.map(function (k) { return shown(x[k]); }) }; }), 'alternatives'));
      }
    });
  }

  // --- the observed lines -------------------------------------------------
  function drawPeaks() {
    const box = content('peaks');
    problems.forEach(function (p, i) {
      const h = problemHeading(p, i);
      if (h) box.appendChild(h);
      const pp = (pattern.problems || [])[i];
      if (!pp || !pp.lines.length) { box.appendChild(el('p', { cls: 'none', text: 'No cell indexes the lines.' })); return; }
      const rows = pp.lines.map(function (l) {
        return { cls: l.indexed ? 'indexed' : 'unindexed',
                 cells: [l.tag, fixed(l.two_theta_obs, 4), l.indexed ? fixed(l.two_theta_calc, 4) : '',
                         l.indexed ? fixed(l.delta, 4) : '', fixed(l.d_obs, 5),
                         has(l.intensity) ? significant(l.intensity, 6) : '', l.indexed ? l.hkl.join(' ') : 'unindexed'] };
      });
      box.appendChild(table([['line', true], ['2θ obs'], ['2θ calc'], ['Δ2θ'], ['d (Å)'], ['intensity'], ['h k l', true]],
                            rows, 'lines'));
      if (pp.zero_deg) box.appendChild(el('p', { cls: 'help', text: '2θ calc includes the zero ' + pp.zero_deg.toFixed(4) + '°: Δ2θ = 2θ obs − 2θ calc.' }));
    });
  }

  // --- the space-group hints ----------------------------------------------
  function drawHints() {
    const box = content('hints');
    let any = false;
    problems.forEach(function (p, i) {
      const hints = p.space_group_hints;
      if (!Array.isArray(hints)) return;
      any = true;
      const h = problemHeading(p, i);
      if (h) box.appendChild(h);
      if (!hints.length) { box.appendChild(el('p', { cls: 'none', text: 'No extinction class fits the lines.' })); return; }
      box.appendChild(table([['class', true], ['space groups', true], ['violations'], ['unobserved allowed'], ['evidence', true]],
        hints.map(function (x) {
          const groups = (x.space_groups || []).map(function (g) { return g.symbol + ' (' + g.number + ')'; }).join(', ');
          const ev = Array.isArray(x.evidence) ? x.evidence.map(function (e) { return typeof e === 'string' ? e : JSON.stringify(e); }).join('; ') : '';
          return { cells: [x.symbol, groups, x.violations, x.unobserved_allowed, ev] };
        }), 'hints'));
    });
    if (!any) box.appendChild(el('p', { cls: 'none', text: 'This report has no space-group hints.' }));
  }

  // --- the pattern --------------------------------------------------------
  // Nearest entry of a sorted array to v: its index, or -1 for an empty one.
  function nearest(sorted, v) {
    let lo = 0, hi = sorted.length - 1;
    if (hi < 0) return -1;
    while (hi - lo > 1) {
      const mid = (lo + hi) >> 1;
      if (sorted[mid] < v) lo = mid; else hi = mid;
    }
    return Math.abs(sorted[lo] - v) <= Math.abs(sorted[hi] - v) ? lo : hi;
  }

  function drawPlots() {
    const box = content('plot');
    const charts = [];
    let syncing = false;
    function syncX(u, key) {
      if (key !== 'x' || syncing) return;
      syncing = true;
      for (const c of charts) if (c !== u) c.setScale('x', { min: u.scales.x.min, max: u.scales.x.max });
      syncing = false;
    }
    // Wheel zooms about the pointer; shift-drag or the middle button pans.
    function mouse(u) {
      u.over.addEventListener('wheel', function (e) {
        e.preventDefault();
        const x = u.posToVal(e.offsetX, 'x');
        const f = e.deltaY < 0 ? 0.8 : 1.25;
        const min = x - (x - u.scales.x.min) * f, max = x + (u.scales.x.max - x) * f;
        u.setScale('x', { min: min, max: max });
      }, { passive: false });
      u.over.addEventListener('mousedown', function (e) {
        if (!(e.button === 1 || (e.button === 0 && e.shiftKey))) return;
        e.preventDefault();
        const x0 = e.clientX, min0 = u.scales.x.min, max0 = u.scales.x.max;
        const perPx = (max0 - min0) / u.over.clientWidth;
        function move(m) { const dx = (m.clientX - x0) * perPx; u.setScale('x', { min: min0 - dx, max: max0 - dx }); }
        function up() { window.removeEventListener('mousemove', move); window.removeEventListener('mouseup', up); }
        window.addEventListener('mousemove', move);
        window.addEventListener('mouseup', up);
      });
    }
    const cursor = {
      drag: { x: true, y: false },
      bind: { mousedown: function (u, t, handler) { return function (e) { if (e.button === 0 && !e.shiftKey) handler(e); return null; }; } },
    };
    const width = Math.max(640, (box.clientWidth || 1000) - 10);
    const profile = pattern.profile;
    const lines = profile ? null : pattern;

    (pattern.problems || []).forEach(function (pp, i) {
      const p = problems[i] || {};
      const h = problemHeading(p, i);
      if (h) box.appendChild(h);
      const ticks = pp.ticks;
      const wrap = el('div', { cls: 'chart', 'data-problem': String(i + 1) });
      const tip = el('div', { cls: 'tip' });
      box.appendChild(wrap);
      wrap.appendChild(tip);

      // The main chart: the counts, background and fit of a profile, or
      // the observed lines as sticks; the ticks below the zero line.
      let data, series, ymax = 1, sticks = [];
      if (profile) {
        for (let k = 0; k < profile.counts.length; ++k) ymax = Math.max(ymax, profile.counts[k], profile.fit[k]);
        data = [profile.two_theta, profile.counts, profile.background, profile.fit];
        series = [{ label: '2θ', value: function (u, v) { return has(v) ? v.toFixed(4) + '°' : ''; } },
                  { label: 'counts', stroke: '#555555', width: 1 },
                  { label: 'background', stroke: '#2ca02c', width: 1 },
                  { label: 'fit', stroke: '#d62728', width: 1 }];
      } else {
        sticks = pp.lines.slice().sort(function (a, b) { return a.two_theta_obs - b.two_theta_obs; });
        for (const s of sticks) ymax = Math.max(ymax, has(s.intensity) ? s.intensity : 0);
        const equal = !sticks.some(function (s) { return has(s.intensity); });
        if (equal) ymax = 100;
        sticks.forEach(function (s) { s.height = equal || !has(s.intensity) ? 100 : s.intensity; });
        const xs = [pp.range[0]].concat(sticks.map(function (s) { return s.two_theta_obs; }), [pp.range[1]]);
        const ys = [null].concat(sticks.map(function (s) { return s.height; }), [null]);
        data = [xs, ys];
        series = [{ label: '2θ', value: function (u, v) { return has(v) ? v.toFixed(4) + '°' : ''; } },
                  { label: equal ? 'observed line (equal heights)' : 'intensity', stroke: INDEXED, paths: function () { return null; },
                    points: { show: true, size: 5, fill: INDEXED } }];
      }
      const band = 0.14 * ymax;  // the ticks' band below the zero line
      const peaks = profile ? (pattern.peaks || []) : [];
      const peakX = peaks.map(function (q) { return q.two_theta; });
      function drawMarks(u) {
        const ctx = u.ctx;
        ctx.save();
        const x0 = u.bbox.left, x1 = u.bbox.left + u.bbox.width;
        const yTop = u.valToPos(-0.03 * ymax, 'y', true), yBottom = u.valToPos(-0.11 * ymax, 'y', true);
        ctx.beginPath();
        ctx.rect(u.bbox.left, u.bbox.top, u.bbox.width, u.bbox.height);
        ctx.clip();
        const dpr = window.devicePixelRatio || 1;
        for (const pass of [false, true]) {
          ctx.globalAlpha = pass ? 1 : 0.3;
          ctx.strokeStyle = TICK;
          ctx.lineWidth = 1.2 * dpr;
          ctx.beginPath();
          for (let k = 0; k < ticks.two_theta.length; ++k) {
            if (ticks.allowed[k] !== pass) continue;
            const x = u.valToPos(ticks.two_theta[k], 'x', true);
            if (x < x0 || x > x1) continue;
            ctx.moveTo(x, yTop);
            ctx.lineTo(x, yBottom);
          }
          ctx.stroke();
        }
        ctx.globalAlpha = 1;
        const y0 = u.valToPos(0, 'y', true);
        for (const s of sticks) {
          const x = u.valToPos(s.two_theta_obs, 'x', true);
          ctx.strokeStyle = s.indexed ? INDEXED : UNINDEXED;
          ctx.lineWidth = 2 * dpr;
          ctx.beginPath();
          ctx.moveTo(x, y0);
          ctx.lineTo(x, u.valToPos(s.height, 'y', true));
          ctx.stroke();
        }
        for (const q of peaks) {
          const x = u.valToPos(q.two_theta, 'x', true);
          if (x < x0 || x > x1) continue;
          const y = u.valToPos(q.top, 'y', true) - 5 * dpr, r = 4 * dpr;
          ctx.beginPath();
          ctx.moveTo(x - r, y - 2 * r);
          ctx.lineTo(x + r, y - 2 * r);
          ctx.lineTo(x, y);
          ctx.closePath();
          const colour = q.kind === 'indexed' ? INDEXED : q.kind === 'unindexed' ? UNINDEXED : UNUSED;
          if (q.kind === 'indexed') { ctx.fillStyle = colour; ctx.fill(); } else { ctx.strokeStyle = colour; ctx.lineWidth = 1.3 * dpr; ctx.stroke(); }
        }
        ctx.restore();
      }
      // The hover text: the nearest tick and peak within a few pixels.
      function hover(u) {
        const left = u.cursor.left;
        if (!(left >= 0)) { tip.style.display = 'none'; return; }
        const v = u.posToVal(left, 'x');
        const px = function (t) { return Math.abs(u.valToPos(t, 'x') - left); };
        const text = [];
        const k = nearest(ticks.two_theta, v);
        if (k >= 0 && px(ticks.two_theta[k]) <= 4) {
          text.push((ticks.allowed[k] ? '' : '[forbidden by ' + pp.centring + '] ') + ticks.hkl[k] + ': 2θ=' +
                    ticks.two_theta[k].toFixed(3) + '°' + (ticks.d[k] > 0 ? ', d=' + ticks.d[k].toFixed(4) + ' Å' : ''));
        }
        const j = nearest(peakX, v);
        if (j >= 0 && px(peakX[j]) <= 4) text.push(peaks[j].words);
        const s = nearest(sticks.map(function (x) { return x.two_theta_obs; }), v);
        if (s >= 0 && px(sticks[s].two_theta_obs) <= 4) text.push(sticks[s].words);
        if (!text.length) { tip.style.display = 'none'; return; }
        tip.textContent = text.join('\n');
        tip.style.display = 'block';
        tip.style.left = (u.over.offsetLeft + left + 12) + 'px';
        tip.style.top = (u.over.offsetTop + 8) + 'px';
      }
      peaks.forEach(function (q) {
        let top = 0;
        if (profile) {
          const k = nearest(profile.two_theta, q.two_theta);
          top = Math.max(profile.counts[k], profile.fit[k]);
        }
        q.top = top;
      });
      const main = new uPlot({
        width: width, height: 380, cursor: cursor,
        scales: { x: { time: false }, y: { range: function () { return [-band, ymax * 1.1]; } } },
        axes: [{}, { label: profile ? 'counts' : (series[1].label), size: 70 }],
        series: series,
        hooks: { draw: [drawMarks], setCursor: [hover], setScale: [syncX] },
      }, data, wrap);
      charts.push(main);
      mouse(main);

      // The 2-theta difference of each indexed line.
      const indexed = pp.lines.filter(function (l) { return l.indexed; })
        .sort(function (a, b) { return a.two_theta_obs - b.two_theta_obs; });
      const lo = profile ? profile.two_theta[0] : pp.range[0];
      const hi = profile ? profile.two_theta[profile.two_theta.length - 1] : pp.range[1];
      let dmax = 1e-4;
      indexed.forEach(function (l) { dmax = Math.max(dmax, Math.abs(l.delta)); });
      const deltaChart = new uPlot({
        width: width, height: 150, cursor: cursor, legend: { show: false },
        scales: { x: { time: false }, y: { range: function () { return [-dmax * 1.2, dmax * 1.2]; } } },
        axes: [{}, { label: 'Δ2θ obs−calc (°)', size: 70, space: 20,
                     values: function (u, splits) { return splits.map(function (v) { return Number(v.toPrecision(3)).toString(); }); } }],
        series: [{}, { label: 'Δ2θ', stroke: INDEXED, paths: function () { return null; }, points: { show: true, size: 6, fill: INDEXED } }],
        hooks: { setScale: [syncX] },
      }, [[lo].concat(indexed.map(function (l) { return l.two_theta_obs; }), [hi]),
          [null].concat(indexed.map(function (l) { return l.delta; }), [null])], wrap);
      charts.push(deltaChart);
      mouse(deltaChart);

      if (profile) {
        const diff = new Float64Array(profile.counts.length);
        for (let k = 0; k < diff.length; ++k) diff[k] = profile.counts[k] - profile.fit[k];
        const diffChart = new uPlot({
          width: width, height: 170, cursor: cursor, legend: { show: false },
          scales: { x: { time: false } },
          axes: [{ label: '2θ (degrees)' }, { label: 'counts − fit', size: 70 }],
          series: [{}, { label: 'counts − fit', stroke: '#333333', width: 1 }],
          hooks: { setScale: [syncX] },
        }, [profile.two_theta, diff], wrap);
        charts.push(diffChart);
        mouse(diffChart);
      }
    });
    if (!(pattern.problems || []).length) box.appendChild(el('p', { cls: 'none', text: 'Nothing to draw: the run gave no cell.' }));
    window.addEventListener('resize', function () {
      const w = Math.max(640, box.clientWidth - 10);
      for (const c of charts) c.setSize({ width: w, height: c.height });
    });
  }

  drawAnswer();
  drawPlots();
  drawCandidates();
  drawPeaks();
  drawHints();
  document.body.dataset.drawnMs = String(Math.round(performance.now()));
  // Where the first plot lies on the page, for a test that looks at it.
  const canvas = document.querySelector('#plot canvas');
  if (canvas) {
    const r = canvas.getBoundingClientRect();
    document.body.dataset.plotBox = [r.left + window.scrollX, r.top + window.scrollY, r.width, r.height]
      .map(function (v) { return String(Math.round(v)); }).join(',');
  }
  document.body.dataset.ready = '1';
})();
